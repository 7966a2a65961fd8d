/*
 * Feeds single lines of text to app::parseScriptLine and compares the parsed line field by field,
 * or the reason given when a line is refused. Accepted commands, key names and refused lines each
 * have a table, so a new command or rule is mostly a new row. The last test covers waitFrames,
 * which turns a wait's seconds into a number of frames at a given rate.
 */
#include "app/host/sdl/script_line.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/events.h"

namespace {

using Kind = app::ScriptLine::Kind;

TEST(ScriptLineTest, EachCommandParsesWithItsArguments) {
    struct Case {
        const char* line;
        Kind kind;
        // A row that leaves these out expects zero or an empty string. The loop compares them for
        // each row, so a command must also leave the fields it does not use at zero: "cancel" has
        // no seconds, frames, point or file.
        double seconds = 0;
        long frames = 0;
        float x = 0, y = 0;
        std::string file = "";
    };
    // The values are positional (seconds, frames, x, y, file), so a touch row needs two zeros
    // before its coordinates and a screenshot row four before its name.
    const Case cases[] = {
        {"", Kind::Nothing},
        {"   \t ", Kind::Nothing},
        {"# a comment: tap 1 2", Kind::Nothing},
        {"  #indented comment", Kind::Nothing},
        {"wait 0.35", Kind::Wait, 0.35},
        {"wait 0", Kind::Wait, 0},
        {"wait 2", Kind::Wait, 2},
        {"wait .5", Kind::Wait, 0.5},
        {"frames 0", Kind::Frames, 0, 0},
        {"frames 12", Kind::Frames, 0, 12},
        {"down 288 512", Kind::Down, 0, 0, 288, 512},
        {"move -12 3.5", Kind::Move, 0, 0, -12, 3.5f},
        {"up 0 0", Kind::Up},
        {"tap 52.5 954", Kind::Tap, 0, 0, 52.5f, 954},
        {"\ttap   1   2  ", Kind::Tap, 0, 0, 1, 2},
        {"tap 1 2\r", Kind::Tap, 0, 0, 1, 2},
        {"cancel", Kind::Cancel},
        {"background", Kind::Background},
        {"foreground", Kind::Foreground},
        {"dump", Kind::Dump},
        {"screenshot out/home.png", Kind::Screenshot, 0, 0, 0, 0, "out/home.png"},
        {"screenshot my shot.png", Kind::Screenshot, 0, 0, 0, 0, "my shot.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        const auto line = app::parseScriptLine(c.line, error);
        // Blank lines and comments must pass here too: they parse as Kind::Nothing and are not
        // refusals. The assertion stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->kind, c.kind);
        EXPECT_DOUBLE_EQ(line->seconds, c.seconds);
        EXPECT_EQ(line->frames, c.frames);
        // Exact comparison works because the coordinates in the table, such as 52.5 and 3.5, have
        // exact float values.
        EXPECT_EQ(line->point.x, c.x);
        EXPECT_EQ(line->point.y, c.y);
        EXPECT_EQ(line->file, c.file);
    }
}

TEST(ScriptLineTest, KeysAreTheBackKeyOrSdlKeysThatAreNeverTheBackKey) {
    struct Case {
        const char* line;
        int code;
    };
    // Only the word "back", in either case, gives kKeyBack. Other names go through SDL's key names
    // and are offset by kKeyOther, so even SDL's own "AC Back" and "escape" stay ordinary keys
    // here.
    const Case cases[] = {
        {"key back", engine::kKeyBack},
        {"key BACK", engine::kKeyBack},
        {"key space", engine::kKeyOther + ' '},
        {"key a", engine::kKeyOther + 'a'},
        {"key A", engine::kKeyOther + 'a'},
        {"key Left Shift", engine::kKeyOther + int{SDLK_LSHIFT}},
        {"key escape", engine::kKeyOther + int{SDLK_ESCAPE}},
        {"key AC Back", engine::kKeyOther + int{SDLK_AC_BACK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        const auto line = app::parseScriptLine(c.line, error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->kind, Kind::Key);
        EXPECT_EQ(line->keyCode, c.code);
    }
}

TEST(ScriptLineTest, BadLinesAreRefusedWithAReason) {
    struct Case {
        const char* line;
        const char* expected;  // part of the reason
    };
    const Case cases[] = {
        {"jump", "unknown command 'jump'"},
        {"Wait 1", "unknown command 'Wait'"},
        {"wait", "missing argument"},
        {"wait 1 2", "extra argument"},
        {"wait -1", "wait wants seconds"},
        {"wait x", "wait wants seconds"},
        {"wait 1e3", "wait wants seconds"},
        {"wait nan", "wait wants seconds"},
        {"wait 1.2.3", "wait wants seconds"},
        {"wait -", "wait wants seconds"},
        {"wait 9999999", "wait wants seconds"},
        {"frames", "missing argument"},
        {"frames 1.5", "frames wants a whole number"},
        {"frames -1", "frames wants a whole number"},
        {"frames +1", "frames wants a whole number"},
        {"tap", "missing argument"},
        {"tap 1", "missing argument"},
        {"tap 1 2 3", "extra argument"},
        {"down x 2", "not a number: 'x'"},
        {"up 1 2px", "not a number: '2px'"},
        {"move 0x10 2", "not a number"},
        // Beyond a float's range the touch would be no number at all.
        {"tap 1 100000000000000000000000000000000000000000000000000",
         "tap wants window pixels from -1000000 to 1000000, not '1000000000000"},
        {"down -1000000.5 0", "down wants window pixels"},
        {"cancel now", "extra argument"},
        {"dump all", "extra argument"},
        {"background 1", "extra argument"},
        {"key", "missing argument"},
        {"key nosuchkey", "unknown key name 'nosuchkey'"},
        {"key back now", "unknown key name"},
        {"screenshot", "missing argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        EXPECT_FALSE(app::parseScriptLine(c.line, error));
        // Only a part of the reason has to match, so a row can stop early, as the long tap number
        // does; find gives npos when the part is absent.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// The product of seconds and rate goes to the nearest whole frame: 0.01 s at 60 is 0.6 and runs
// one frame, where cutting off the fraction would run none.
TEST(ScriptLineTest, WaitsRoundToWholeFrames) {
    EXPECT_EQ(app::waitFrames(0.35, 60), 21);
    EXPECT_EQ(app::waitFrames(1, 60), 60);
    EXPECT_EQ(app::waitFrames(0.5, 30), 15);
    EXPECT_EQ(app::waitFrames(0.01, 60), 1);   // 0.6 frames
    EXPECT_EQ(app::waitFrames(0.005, 60), 0);  // 0.3 frames
    EXPECT_EQ(app::waitFrames(0, 60), 0);
}

}  // namespace
