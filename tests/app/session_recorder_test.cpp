// The recorder writes what the window handed the game as script lines that read back exactly.

#include "app/desktop/session_recorder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/host/sdl/script_line.h"
#include "app_test_support.h"
#include "engine/events.h"

namespace {

using app::ScriptLine;
using Kind = ScriptLine::Kind;

// getline drops the newline, so a last line without one looks the same as a finished one. A file
// that cannot be opened gives no lines.
std::vector<std::string> fileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

/// The lines that are not comments, parsed.
std::vector<ScriptLine> parsed(const std::vector<std::string>& lines) {
    std::vector<ScriptLine> script;
    for (const auto& text : lines) {
        std::string error;
        const auto line = app::parseScriptLine(text, error);
        // A refused line fails the test but does not end the loop. Notes pass as Kind::Nothing and
        // are dropped below, so indexes into the result count commands and not lines of the file.
        EXPECT_TRUE(line.has_value()) << text << ": " << error;
        if (line && line->kind != Kind::Nothing) {
            script.push_back(*line);
        }
    }
    return script;
}

TEST(SessionRecorderTest, InputsAndTheFramesBetweenThemReadBackExactly) {
    app_test::TempDir dir;
    app::SessionRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(dir.file("rec.txt"), error)) << error;
    recorder.start({576, 1024, 0, 1, {}});
    // Values that rounded printing would change: 1e-7f must not come back as 0, and 0.1f and
    // 1023.9f have no exact binary form, so the written digits must lead back to the same float.
    const engine::Vec2 points[] = {{0.1f, 1023.9f}, {1e-7f, 3.0e5f}, {-0.25f, 52.5f}};
    // Frames are gathered and written when the next input arrives: these two become a single
    // "frames 2" ahead of the down line.
    recorder.frameRan();
    recorder.frameRan();
    recorder.touchBegan(3, points[0]);
    recorder.touchMoved(3, points[1]);
    recorder.frameRan();
    recorder.touchEnded(3, points[2]);
    recorder.keyReleased(SDLK_SPACE, false);
    // The flag decides, not the key: with true, Escape is recorded as the back key, while the
    // script line "key escape" would give an ordinary key.
    recorder.keyReleased(SDLK_ESCAPE, true);
    recorder.background();
    recorder.foreground();
    recorder.stateRequested();
    // No input follows this frame, so finish has to write it, ahead of the end note.
    recorder.frameRan();
    recorder.finish("the window was closed");

    const auto lines = fileLines(dir.file("rec.txt"));
    EXPECT_EQ(lines.back(), "# end: the window was closed");
    const auto script = parsed(lines);
    const Kind kinds[] = {Kind::Frames,     Kind::Down, Kind::Move,  Kind::Frames,
                          Kind::Up,         Kind::Key,  Kind::Key,   Kind::Background,
                          Kind::Foreground, Kind::Dump, Kind::Frames};
    ASSERT_EQ(script.size(), std::size(kinds));
    for (std::size_t i = 0; i < script.size(); ++i) {
        EXPECT_EQ(script[i].kind, kinds[i]) << lines[i];
    }
    EXPECT_EQ(script[0].frames, 2);
    EXPECT_EQ(script[3].frames, 1);
    EXPECT_EQ(script[10].frames, 1);
    for (int i = 0; i < 3; ++i) {
        const engine::Vec2 at = script[i == 0 ? 1 : i == 1 ? 2 : 4].point;
        EXPECT_EQ(at.x, points[i].x);
        EXPECT_EQ(at.y, points[i].y);
    }
    EXPECT_EQ(script[5].keyCode, *app::keyCodeForName("space"));
    EXPECT_EQ(script[6].keyCode, engine::kKeyBack);
    // The total over the whole recording: 2 + 1 + 1.
    EXPECT_EQ(recorder.frames(), 4);
}

TEST(SessionRecorderTest, AWindowWithBandsIsRecordedAsItsFrame) {
    // A 1000 x 1024 window shows the 768 x 1024 frame 116 pixels in: the replay's surface is the
    // frame, so its touches are the window's less the frame's corner.
    app_test::TempDir dir;
    app::SessionRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(dir.file("rec.txt"), error)) << error;
    recorder.start({768, 1024, 0, 1, {}}, {116, 0});
    // In window pixels this is x = 500.5; less the corner at 116 it must be recorded as 384.5.
    recorder.touchBegan(1, {116 + 384.5f, 600});
    recorder.touchEnded(1, {116, 1023});
    recorder.finish("the window was closed");

    const auto lines = fileLines(dir.file("rec.txt"));
    // The header names the frame's width of 768, not the window's 1000, since the recorded touches
    // are measured from the frame's corner.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "# window 768x1024"), lines.end());
    const auto script = parsed(lines);
    ASSERT_EQ(script.size(), 2u);
    EXPECT_EQ(script[0].point.x, 384.5f);
    EXPECT_EQ(script[0].point.y, 600);
    EXPECT_EQ(script[1].point.x, 0);
    EXPECT_EQ(script[1].point.y, 1023);
}

TEST(SessionRecorderTest, FingerPositionsReadBackAsTheSameFloats) {
    // A finger is a fraction of the window times the frame size: floats of every kind.
    app_test::TempDir dir;
    app::SessionRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(dir.file("rec.txt"), error)) << error;
    std::vector<engine::Vec2> points;
    // The fraction runs from 0 to 1, so x climbs to 576 while y falls from about 1366.14 to 0, and
    // most steps land on floats with no short decimal.
    for (int i = 0; i < 20000; ++i) {
        const float fraction = static_cast<float>(i) / 19999.0f;
        points.push_back({fraction * 576.0f, (1.0f - fraction) * 1366.0f * 1.0001f});
    }
    recorder.touchBegan(0, points.front());
    for (const auto& at : points) {
        recorder.touchMoved(0, at);
    }
    // The recorder is neither finished nor destroyed yet, so the lines must already be in the file
    // when they are read here.
    const auto script = parsed(fileLines(dir.file("rec.txt")));
    ASSERT_EQ(script.size(), points.size() + 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Index 0 is the opening down, which shifts the moves by one. ASSERT ends the test at the
        // first difference instead of reporting thousands.
        ASSERT_EQ(script[i + 1].point.x, points[i].x) << i;
        ASSERT_EQ(script[i + 1].point.y, points[i].y) << i;
    }
}

TEST(SessionRecorderTest, ASecondTouchWhileOneIsDownBecomesANote) {
    app_test::TempDir dir;
    app::SessionRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(dir.file("rec.txt"), error)) << error;
    // Touch 0 holds the script's single touch until it ends; what touch 1 does meanwhile is only
    // noted. Once 0 is up, touch 1 can take its place and touch 2 becomes the noted one. Nine
    // calls give nine lines, so none is dropped silently.
    recorder.touchBegan(0, {10, 10});
    recorder.touchBegan(1, {20, 20});
    recorder.touchEnded(1, {20, 20});
    recorder.touchEnded(0, {10, 10});
    recorder.touchBegan(1, {30, 30});
    recorder.touchBegan(2, {40, 40});
    recorder.touchCancelled(2);
    recorder.touchCancelled(1);
    recorder.touchEnded(1, {30, 30});
    const auto lines = fileLines(dir.file("rec.txt"));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "down 10 10");
    EXPECT_TRUE(lines[1].starts_with("# touch 1 down 20 20 while another touch is down"))
        << lines[1];
    EXPECT_TRUE(lines[2].starts_with("# touch 1 up 20 20")) << lines[2];
    EXPECT_EQ(lines[3], "up 10 10");
    EXPECT_EQ(lines[4], "down 30 30");
    EXPECT_TRUE(lines[6].starts_with("# touch 2 cancelled while another touch is down"))
        << lines[6];
    EXPECT_EQ(lines[7], "cancel");
    // The cancelled touch is over: its end reaches nobody, and is only noted.
    EXPECT_TRUE(lines[8].starts_with("# touch 1 up 30 30")) << lines[8];
}

TEST(SessionRecorderTest, StopsAtItsSizeLimitWithANoteAndStaysAScript) {
    app_test::TempDir dir;
    app::SessionRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(dir.file("rec.txt"), error)) << error;
    // A round writes "frames 1", a down and an up, 43 bytes with newlines, or about 12.9 million
    // bytes in all. The limit must stay below that, or the closing note checked further down would
    // not appear.
    for (int i = 0; i < 300000; ++i) {
        recorder.frameRan();
        recorder.touchBegan(0, {123.25f, 456.5f});
        recorder.touchEnded(0, {123.25f, 456.5f});
    }
    EXPECT_LE(std::filesystem::file_size(dir.file("rec.txt")), app::SessionRecorder::kMaxBytes);
    const auto lines = fileLines(dir.file("rec.txt"));
    EXPECT_EQ(lines.back(), "# the recording stops here: it reached its size limit");
    // Called for its checks alone: a line cut short by the limit and no longer valid would be
    // reported here.
    parsed(lines);
}

TEST(SessionRecorderTest, AWriteThatFailsIsTakenBackToTheLastWholeLineWithANote) {
    app_test::TempDir dir;
    const std::string file = dir.file("rec.txt");
    constexpr rlim_t kRoom = 400;
    // A child whose files may not grow past kRoom bytes: its writes fail as on a full disk.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        app::SessionRecorder recorder;
        std::string error;
        // The limit holds for the process that sets it, hence the child: the parent and the other
        // tests keep writing freely. With SIGXFSZ ignored, a write past the limit returns an error
        // instead of killing the child.
        const rlimit room{kRoom, kRoom};
        // _exit runs no destructors, so the child does not destroy its copy of dir while the
        // parent still needs the directory. Status 3 means the setup failed, 4 that no write ever
        // did.
        if (!recorder.open(file, error) || ::setrlimit(RLIMIT_FSIZE, &room) != 0) {
            ::_exit(3);
        }
        recorder.start({576, 1024, 0, 1, {}});
        // A round adds at least "frames 120" and its newline, 11 bytes, so 100 rounds go well past
        // 400 bytes; the loop ends as soon as the recorder reports the failure.
        for (int i = 0; i < 100 && !recorder.failed(); ++i) {
            for (int frame = 0; frame < 120; ++frame) {
                recorder.frameRan();
            }
            recorder.touchBegan(0, {123.25f, 456.5f});
        }
        ::_exit(recorder.failed() ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_LE(text.size(), kRoom);
    // Checked on the raw bytes because fileLines cannot tell whether the last newline is there.
    ASSERT_TRUE(text.ends_with('\n')) << text;
    const auto lines = fileLines(file);
    // The last line is the note when it fitted, else the last whole line before the failure.
    EXPECT_TRUE(lines.back().starts_with("# the recording stops here: it could not be written") ||
                lines.back() == "down 123.25 456.5")
        << lines.back();
    for (const auto& line : parsed(lines)) {
        if (line.kind == Kind::Frames) {
            // A cut "frames 120" could still parse, as "frames 12" or "frames 1", so the number
            // itself is checked.
            EXPECT_EQ(line.frames, 120);
        }
    }
}

TEST(SessionRecorderTest, ASecondGameRecordsBesideTheFirstGamesRecordingNotOverIt) {
    app_test::TempDir dir;
    app::SessionRecorder first, second;
    std::string error;
    ASSERT_TRUE(first.open(dir.file("last-session.txt"), error)) << error;
    first.start({576, 1024, 0, 1, {}});
    // The first recorder still has last-session.txt open, so the second must turn to the path in
    // its third argument and report that one from path().
    ASSERT_TRUE(second.open(dir.file("last-session.txt"), error, dir.file("own.txt"))) << error;
    EXPECT_EQ(second.path(), dir.file("own.txt"));
    second.start({768, 1024, 3, 1, {}});
    first.frameRan();
    first.finish("the window was closed");
    second.finish("the window was closed");
    // Index 1 is the window line of the header; the two sizes differ so that a mix-up of the files
    // shows.
    EXPECT_EQ(fileLines(dir.file("last-session.txt"))[1], "# window 576x1024");
    EXPECT_EQ(fileLines(dir.file("own.txt"))[1], "# window 768x1024");
    EXPECT_EQ(fileLines(dir.file("last-session.txt")).back(), "# end: the window was closed");
}

TEST(SessionRecorderTest, AFileThatCannotBeWrittenIsReported) {
    app_test::TempDir dir;
    app::SessionRecorder recorder;
    std::string error;
    // The directory "missing" does not exist, and open must refuse rather than create it.
    EXPECT_FALSE(recorder.open(dir.file("missing/rec.txt"), error));
    EXPECT_NE(error.find("cannot write the recording '" + dir.file("missing/rec.txt") + "'"),
              std::string::npos)
        << error;
    // It still counts frames for the state dumps.
    recorder.frameRan();
    EXPECT_EQ(recorder.frames(), 1);
}

}  // namespace
