/*
 * Turns window events into script lines. Every line passes through write(), which puts the frames
 * run since the last line before it, then through append(), which keeps the file at whole lines.
 * start() has to come after open() and before the first input, since it writes the header and sets
 * the origin that touches are measured from. Once the recording has stopped, or if none was
 * opened, lines are dropped, but frames are still counted and dumps still printed.
 */
#include "app/desktop/session_recorder.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "engine/log.h"
#include "platform/files/replacing_file.h"

namespace app {

namespace {

/// A plain decimal (script numbers have no exponent) that reads back as `value`: the shortest
/// one for the value as a double, since the runner reads a double and narrows it to a float.
std::string decimal(float value) {
    // Ample for a finite float without an exponent: the largest has 39 digits before the point.
    // The float 0.1 comes out as 0.10000000149011612.
    char text[512];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                      std::chars_format::fixed);
    return std::string(text, result.ptr);
}

const std::string kFullNote = std::string(kRecordingStopPrefix) + "it reached its size limit";

}  // namespace

SessionRecorder::~SessionRecorder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool SessionRecorder::open(const std::filesystem::path& file, std::string& error,
                           const std::filesystem::path& ifBusy) {
    const platform::ReplacingOpen opened = platform::openReplacing(file, ifBusy);
    if (opened.status != platform::ReplacingOpen::Status::Opened) {
        error = "cannot write the recording '" + file.string() + "': " + opened.error;
        return false;
    }
    fd_ = opened.fd;
    // This may be `ifBusy` rather than `file`, so the path is taken from the result.
    path_ = opened.path;
    return true;
}

bool SessionRecorder::append(const std::string& text) {
    std::string_view rest(text);
    while (!rest.empty()) {
        const ssize_t count = ::write(fd_, rest.data(), rest.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // The error is kept aside because the truncation and seek below can overwrite errno,
            // which write() reads for its note. A count of 0 sets no errno, so it is reported as
            // EIO.
            const int error = count == 0 ? EIO : errno;
            // A cut line could replay as another one ("frames 12" of "frames 120").
            if (::ftruncate(fd_, static_cast<off_t>(written_)) == 0) {
                ::lseek(fd_, static_cast<off_t>(written_), SEEK_SET);
            }
            errno = error;
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
    // Advances only after the whole text is out, so it is always the length to cut back to.
    written_ += text.size();
    return true;
}

void SessionRecorder::write(const std::string& line) {
    if (fd_ < 0 || stopped_) {
        return;
    }
    std::string text;
    if (pending_ > 0) {
        text = "frames " + std::to_string(pending_) + "\n";
    }
    text += line + "\n";
    // Room for the note and its newline is held back from every ordinary line, so the note itself
    // still fits within the limit.
    if (written_ + text.size() + kFullNote.size() + 1 > kMaxBytes) {
        stopped_ = true;
        text = kFullNote + "\n";
    }
    pending_ = 0;
    if (append(text)) {
        return;
    }
    // Read before the next append, which can change errno.
    const std::string reason = std::strerror(errno);
    stopped_ = failed_ = true;
    // The note may not fit either; without it the replay still finds no end and says so.
    append(std::string(kRecordingStopPrefix) + "it could not be written (" + reason + ")\n");
    engine::warn(
        "the recording '%s' stops here: it cannot be written (%s); what it holds "
        "replays up to there",
        path_.c_str(), reason.c_str());
}

void SessionRecorder::comment(const std::string& text) {
    write("# " + text);
}

void SessionRecorder::start(const RecordingStart& start, engine::Vec2 frameOrigin) {
    frameOrigin_ = frameOrigin;
    const std::string header = recordingHeader(start);
    // write() adds a newline, so the header's own is dropped.
    write(header.substr(0, header.size() - 1));
}

void SessionRecorder::frameRan() {
    ++frames_;
    ++pending_;
}

void SessionRecorder::finish(std::string_view why) {
    write(kRecordingEndPrefix + std::string(why));
}

void SessionRecorder::point(const char* word, int id, engine::Vec2 at) {
    const std::string where = decimal(at.x - frameOrigin_.x) + " " + decimal(at.y - frameOrigin_.y);
    // Only the followed touch becomes script input. A second touch that outlives the first stays a
    // comment, since nothing but a new touchBegan() sets the followed one.
    if (id == touch_) {
        write(std::string(word) + " " + where);
    } else {
        comment("touch " + std::to_string(id) + " " + word + " " + where +
                " while another touch is down: a script has one touch, so the replay may differ "
                "from here");
    }
}

void SessionRecorder::touchBegan(int id, engine::Vec2 at) {
    if (touch_ < 0) {
        touch_ = id;
    }
    point("down", id, at);
}

void SessionRecorder::touchMoved(int id, engine::Vec2 at) {
    point("move", id, at);
}

void SessionRecorder::touchEnded(int id, engine::Vec2 at) {
    // Before the reset below: point() compares the id with the followed touch, and would otherwise
    // turn this "up" into a comment.
    point("up", id, at);
    if (id == touch_) {
        touch_ = -1;
    }
}

void SessionRecorder::touchCancelled(int id) {
    if (id == touch_) {
        write("cancel");
        touch_ = -1;
    } else {
        comment("touch " + std::to_string(id) +
                " cancelled while another touch is down: a script has one touch");
    }
}

void SessionRecorder::keyReleased(SDL_Keycode key, bool back) {
    const char* name = back ? "back" : SDL_GetKeyName(key);
    if (name == nullptr || *name == '\0') {
        comment("a key without a name (code " + std::to_string(key) + ") was released");
        return;
    }
    write(std::string("key ") + name);
}

void SessionRecorder::background() {
    write("background");
}

void SessionRecorder::foreground() {
    write("foreground");
}

void SessionRecorder::stateRequested() {
    // Writing first flushes the pending frames, so the dump sits after the same number of frames
    // as is printed here.
    write("dump");
    if (printState_) {
        printState_(frames_);
    }
}

}  // namespace app
