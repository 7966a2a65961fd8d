/*
 * Plays a script or an autoplayer against the game, one counted frame at a time. run takes the
 * lines already read ahead, then those of the stream, and passes each, once parsed, to execute;
 * autoplay turns its player's moves into script lines for the same execute. Updates go through
 * frame, which keeps the count that state dumps and the autoplayer see. A quit request ends either
 * loop.
 */
#include "app/headless/headless_runner.h"

#include <cstdio>
#include <cstring>

#include "app/host/sdl/recording_start.h"
#include "app/host/state_dump.h"
#include "engine/director.h"
#include "engine/log.h"

namespace app {

namespace {

/// The script's touch: a script has one.
constexpr int kTouchId = HostCore::kMouseTouch;

/// A recording ends with its closing line; any other last line means it was cut.
void reportRecordingEnd(std::string last, int number) {
    // In a file with CRLF line ends getline leaves the carriage return, which would otherwise land
    // in the quoted reason below.
    if (last.ends_with('\r')) {
        last.pop_back();
    }
    if (last.starts_with(kRecordingEndPrefix)) {
        return;
    }
    if (last.starts_with(kRecordingStopPrefix)) {
        engine::warn(
            "the recording was cut before its session ended (%s); it is replayed up to "
            "line %d",
            last.substr(std::strlen(kRecordingStopPrefix)).c_str(), number);
        return;
    }
    engine::warn(
        "the recording ends at line %d without its closing line: its session was cut "
        "there (the game was killed, or its disk was full)",
        number);
}

}  // namespace

HeadlessRunner::HeadlessRunner(GameSession& session, EventLines& out, int fps, int width,
                               int height)
    : session_(session),
      out_(out),
      fps_(fps),
      core_(session.app(), fps),
      width_(width),
      height_(height) {}

void HeadlessRunner::frame() {
    // The count grows only when an update really ran, so frames asked for while the loop is
    // stopped do not shift later frame numbers.
    if (!session_.quitRequested() && core_.update()) {
        ++frame_;
    }
}

void HeadlessRunner::frames(std::int64_t count) {
    auto& director = engine::Director::instance();
    // With the loop stopped, "frames 600" returns at once instead of making 600 calls that do
    // nothing.
    for (std::int64_t i = 0; i < count && director.isAnimating() && !session_.quitRequested();
         ++i) {
        frame();
    }
}

bool HeadlessRunner::execute(const ScriptLine& line, std::string& error) {
    using Kind = ScriptLine::Kind;
    auto& director = engine::Director::instance();
    switch (line.kind) {
        case Kind::Nothing:
            break;
        case Kind::Wait:
            frames(waitFrames(line.seconds, fps_));
            break;
        case Kind::Frames:
            frames(line.frames);
            break;
        // Each touch line is the game's own call: the script's touches reach the game unfiltered.
        case Kind::Down:
            core_.touch(TouchPhase::Down, kTouchId, line.point);
            break;
        case Kind::Move:
            core_.touch(TouchPhase::Move, kTouchId, line.point);
            break;
        case Kind::Up:
            core_.touch(TouchPhase::Up, kTouchId, line.point);
            break;
        case Kind::Cancel:
            core_.touch(TouchPhase::Cancel, kTouchId, line.point);
            break;
        case Kind::Tap:
            core_.touch(TouchPhase::Down, kTouchId, line.point);
            // The frame between the two touches lets the game update with the finger down; a tap
            // therefore takes one frame while the loop runs.
            frame();
            core_.touch(TouchPhase::Up, kTouchId, line.point);
            break;
        case Kind::Key:
            director.keyPressed(line.keyCode);
            director.keyReleased(line.keyCode);
            break;
        // So are these: each line runs the callback, a repeated one too.
        case Kind::Background:
            session_.app().applicationDidEnterBackground();
            break;
        case Kind::Foreground:
            session_.app().applicationWillEnterForeground();
            break;
        case Kind::Dump: {
            out_.print("state: ", stateLine({frame_, fps_, &session_.audio()}));
            break;
        }
        case Kind::Screenshot:
            if (!capture_) {
                capture_ = std::make_unique<FrameCapture>(width_, height_);
            }
            return capture_->save(line.file, error);
    }
    return true;
}

int HeadlessRunner::autoplay(Autoplayer& player) {
    using Kind = Autoplayer::Move::Kind;
    for (;;) {
        const Autoplayer::Move move = player.next(frame_);
        // Looked at before the quit request, so a player that is done when the game quits still
        // counts as a success.
        if (move.kind == Kind::Done) {
            return 0;
        }
        if (move.kind == Kind::Failed || session_.quitRequested()) {
            std::fprintf(stderr, "laser-tap: autoplay: %s\n",
                         move.kind == Kind::Failed ? player.failure().c_str()
                                                   : "the game asked the host to quit");
            return 1;
        }
        ScriptLine line;
        // Touches run no frame of their own: Down and Up leave the frame count as it is, and any
        // other move here steps it by one.
        line.kind = move.kind == Kind::Down ? ScriptLine::Kind::Down
                    : move.kind == Kind::Up ? ScriptLine::Kind::Up
                                            : ScriptLine::Kind::Frames;
        line.point = move.at;
        line.frames = 1;
        std::string error;
        // None of these three kinds can fail, so the result is not needed.
        execute(line, error);
    }
}

int HeadlessRunner::run(std::istream& script, const ScriptStart& start) {
    std::size_t taken = 0;
    bool cut = false;
    // Sets cut anew for each line it hands out. With three lines read ahead and lastCut set, only
    // the third is marked as cut.
    auto nextLine = [&](std::string& text) {
        if (taken < start.lines.size()) {
            text = start.lines[taken++];
            cut = taken == start.lines.size() && start.lastCut;
            return true;
        }
        if (!std::getline(script, text)) {
            return false;
        }
        // Read up to the end of the stream: it had no newline.
        cut = script.eof();
        return true;
    };
    std::string text;
    std::string last;
    int lastNumber = 0;
    for (int number = 1; nextLine(text); ++number) {
        // Only a recording is held to its last newline; in any other script a final line without
        // one still runs.
        if (start.recording && cut) {
            // Run, a cut "frames 120" would play as "frames 12".
            engine::warn(
                "the recording was cut in the middle of line %d; it is replayed up to "
                "line %d",
                number, number - 1);
            return 0;
        }
        std::string error;
        const auto line = parseScriptLine(text, error);
        // The first bad line ends the run, and its number counts from 1 with the lines read ahead
        // included.
        if (!line || !execute(*line, error)) {
            std::fprintf(stderr, "laser-tap: script line %d: %s\n", number, error.c_str());
            return 2;
        }
        // Lines after the quit are not even parsed, so a mistake in them does not fail the run,
        // and the recording's end is not judged.
        if (session_.quitRequested()) {
            return 0;
        }
        // Blank lines are passed over, so an empty line at the end does not hide the closing line
        // from the check below.
        if (text.find_first_not_of(" \t\r") != std::string::npos) {
            last = text;
            lastNumber = number;
        }
    }
    // After a failed read the last line says nothing about how the recording ended; the caller
    // reports that failure from the script source.
    if (start.recording && !script.bad()) {
        reportRecordingEnd(last, lastNumber);
    }
    return 0;
}

}  // namespace app
