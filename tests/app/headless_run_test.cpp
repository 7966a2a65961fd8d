// The real binary driven through its script contract.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app_test_support.h"

namespace {

using app_test::findNode;
using app_test::Grab;
using app_test::playScript;
using app_test::states;
using app_test::TempDir;
using nlohmann::json;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Matches whole lines and gives the first one's index, or -1 when there is none, which is below
// every real index.
std::ptrdiff_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
    const auto found = std::find(lines.begin(), lines.end(), line);
    return found == lines.end() ? -1 : found - lines.begin();
}

TEST(HeadlessRunTest, LaunchStartsTheMusicBeforeTheHomeScreen) {
    TempDir dir;
    const auto result = playScript("dump\n", dir.file("data"));
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = result.lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "audio: playBackgroundMusic BGM.mp3 loop=1");
    // The home screen, built after the music, re-applies the switch.
    EXPECT_GT(indexOf(lines, "audio: resumeAllEffects"), 0);
    // The line before already asks for an index above 0, so a line that never came, at -1, fails
    // this check too.
    EXPECT_GT(indexOf(lines, "audio: resumeBackgroundMusic"),
              indexOf(lines, "audio: resumeAllEffects"));
    // `rfind` with position 0 can match only at the start, so each line must begin with one of the
    // three prefixes; stray output from a library would fail here.
    for (const auto& line : lines) {
        EXPECT_TRUE(line.rfind("audio: ", 0) == 0 || line.rfind("state: ", 0) == 0 ||
                    line.rfind("log: ", 0) == 0)
            << line;
    }
}

TEST(HeadlessRunTest, DumpDescribesTheHomeScreen) {
    TempDir dir;
    const auto result = playScript("dump\nwait 2\ndump\n", dir.file("data"));
    ASSERT_EQ(result.status, 0) << result.err;
    const auto dumps = states(result);
    ASSERT_EQ(dumps.size(), 2u);
    const json& first = dumps[0];
    for (const char* key :
         {"frame", "time", "globals", "scene", "transition", "visibleSize", "scaleX", "scaleY",
          "listenersPaused", "music", "effectsPaused", "fields", "nodes"}) {
        EXPECT_TRUE(first.contains(key)) << key;
    }
    // No frame has run before the first dump, so it shows the state straight after launch.
    EXPECT_EQ(first["frame"], 0);
    EXPECT_EQ(first["scene"], "HelloWorld");
    EXPECT_EQ(first["globals"],
              json::parse(R"({"MUSIC":1,"IMG_CHANGE":0,"LOAD_ADD":0,"LOAD_ADD1":0})"));
    EXPECT_EQ(first["visibleSize"], json::parse("[576,1024]"));
    // The default window is 576 x 1024 against a 768 x 1024 design: 576 / 768 = 0.75 across and
    // 1024 / 1024 = 1 down. The axes scale separately.
    EXPECT_EQ(first["scaleX"], 0.75);
    EXPECT_EQ(first["scaleY"], 1);
    EXPECT_EQ(first["music"], "playing");
    EXPECT_EQ(first["transition"], false);

    const json& later = dumps[1];
    // Script time is counted in frames, 60 a second by default: 2 s * 60 = 120.
    EXPECT_EQ(later["frame"], 120);
    EXPECT_EQ(later["time"], 2);
    const json* sound = findNode(later, "soundButton");
    ASSERT_TRUE(sound);
    EXPECT_EQ((*sound)["picture"], "sound_on.png");
    for (const auto& node : later["nodes"]) {
        for (const char* key :
             {"name", "type", "x", "y", "bbox", "scale", "rotation", "opacity", "visible", "z"}) {
            EXPECT_TRUE(node.contains(key)) << node["name"] << " " << key;
        }
        EXPECT_EQ(node["bbox"].size(), 4u);
    }
}

// Also covers the sound switch as a whole: one tap turns MUSIC from its first value of 1 to 0,
// pauses music and effects and swaps the button's picture. Across, 70 * 0.75 = 52.5; down, the
// design's upward y is flipped.
TEST(HeadlessRunTest, TouchesAreWindowPixelsFromTheTopLeft) {
    TempDir dir;
    // The sound switch sits at design (70, 70): window pixel (52.5, 1024 - 70).
    const auto result = playScript("wait 2\ntap 52.5 954\ndump\n", dir.file("data"));
    ASSERT_EQ(result.status, 0) << result.err;
    const auto dumps = states(result);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["globals"]["MUSIC"], 0);
    EXPECT_EQ(dumps[0]["music"], "paused");
    EXPECT_EQ(dumps[0]["effectsPaused"], true);
    EXPECT_EQ((*findNode(dumps[0], "soundButton"))["picture"], "sound_off.png");
    const auto lines = result.lines();
    EXPECT_LT(indexOf(lines, "audio: pauseAllEffects"),
              indexOf(lines, "audio: pauseBackgroundMusic"));
}

TEST(HeadlessRunTest, TheWindowSizeSetsTheVisibleSize) {
    // The drawing surface is the screen, whatever its shape: the visible width is the surface's
    // width at 1024 high, rounded up (a window host would frame the wide and square ones).
    struct Case {
        const char* window;
        int visibleWidth;
    };
    // For 1000x600 the width is 1000 * 1024 / 600 = 1706.67, rounded up to 1707. The other windows
    // are 1024 high already and keep their width.
    const Case cases[] = {
        {"768x1024", 768}, {"1000x600", 1707}, {"1024x1024", 1024}, {"400x1024", 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        TempDir dir;
        const auto result = playScript("dump\n", dir.file("data"), {"--window", c.window});
        ASSERT_EQ(result.status, 0) << result.err;
        const auto dumps = states(result);
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_EQ(dumps[0]["visibleSize"], json::array({c.visibleWidth, 1024}));
        // The horizontal scale follows the rounded width, as in 1707 / 768 = 2.2227, which has no
        // exact decimal form, hence the tolerance.
        EXPECT_NEAR(dumps[0]["scaleX"].get<double>(), c.visibleWidth / 768.0, 1e-6);
    }
}

// At 30 frames a second, 0.5 s gives frame 15; three more frames and one for the tap give 19. In
// the background the wait, the frames and the tap all add nothing, so it stays 19. Back in the
// foreground, 0.1 s adds 3, giving 22.
TEST(HeadlessRunTest, FramesAdvanceTheClockOnlyInTheForeground) {
    TempDir dir;
    const auto result = playScript(
        "wait 0.5\ndump\nframes 3\ntap 1 1\ndump\nbackground\nwait 1\nframes 5\ntap 1 1\ndump\n"
        "foreground\nwait 0.1\ndump\n",
        dir.file("data"), {"--fps", "30"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto dumps = states(result);
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_EQ(dumps[0]["frame"], 15);
    EXPECT_EQ(dumps[0]["time"], 0.5);
    EXPECT_EQ(dumps[1]["frame"], 19);
    EXPECT_EQ(dumps[2]["frame"], 19);
    EXPECT_EQ(dumps[2]["music"], "paused");
    EXPECT_EQ(dumps[2]["effectsPaused"], true);
    EXPECT_EQ(dumps[3]["frame"], 22);
    EXPECT_EQ(dumps[3]["music"], "playing");
    const auto lines = result.lines();
    const auto pause = indexOf(lines, "audio: pauseBackgroundMusic");
    // A missing line gives -1, so this must stop the test before `pause` is used as an index
    // below.
    ASSERT_GE(pause, 0);
    EXPECT_EQ(lines[pause + 1], "audio: pauseAllEffects");
}

// The scene's name does not carry the level number; level 12 shows in IMG_CHANGE. The first dump
// falls inside the fade and the second, half a second later, after it.
TEST(HeadlessRunTest, LevelOptionOpensTheLevelUnderAFadeWithoutTouchingTheStore) {
    TempDir dir;
    const auto result = playScript("dump\nwait 0.5\ndump\n", dir.file("data"), {"--level", "12"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto dumps = states(result);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["scene"], "Level_2");
    EXPECT_EQ(dumps[0]["transition"], true);
    EXPECT_EQ(dumps[0]["globals"]["IMG_CHANGE"], 12);
    EXPECT_EQ(dumps[1]["transition"], false);
    EXPECT_TRUE(dumps[1]["fields"].contains("boxHit"));
    EXPECT_FALSE(contains(result.out, "store: "));
    EXPECT_FALSE(contains(result.out, "playEffect"));
}

// The script goes on after the key on purpose: had the run continued, the dump would print a state
// and the bogus line would end it with status 2.
TEST(HeadlessRunTest, BackKeyOnTheHomeScreenEndsTheRunThere) {
    TempDir dir;
    const auto result = playScript("wait 1\nkey back\ndump\nbogus line\n", dir.file("data"));
    EXPECT_EQ(result.status, 0) << result.err;
    const auto lines = result.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "host: BackButtonClicked");
    EXPECT_TRUE(states(result).empty());
    EXPECT_EQ(result.err, "");
}

// An unknown key name would end the run with status 2, so status 0 shows that all three names are
// accepted, the one with a space included. The single state shows that the run went on to its
// dump.
TEST(HeadlessRunTest, OtherKeysDoNotReachTheHost) {
    TempDir dir;
    const auto result =
        playScript("wait 1\nkey escape\nkey space\nkey AC Back\ndump\n", dir.file("data"));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(contains(result.out, "host: "));
    EXPECT_EQ(states(result).size(), 1u);
}

TEST(HeadlessRunTest, ABadLineStopsTheRunNamingTheLine) {
    struct Case {
        const char* script;
        const char* where;
    };
    const Case cases[] = {
        {"dump\n\n# fine\njump 3\ndump\n", "line 4"},
        {"dump\ntap 1\ndump\n", "line 2"},
        {"dump\nwait -1\ndump\n", "line 2"},
        {"dump\nkey nosuchkey\ndump\n", "line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir dir;
        const auto result = playScript(c.script, dir.file("data"));
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(contains(result.err, c.where)) << result.err;
        // The lines before it ran; the ones after did not.
        EXPECT_EQ(states(result).size(), 1u);
    }
}

TEST(HeadlessRunTest, AScriptFileIsReadAndAMissingOneIsAnError) {
    TempDir dir;
    const std::string script = dir.file("play.txt");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the game opens it. The CRLF endings check that a carriage return is not taken as part of a
    // command.
    std::ofstream(script) << "wait 0.25\r\ndump\r\n";
    auto result = app_test::run(
        {LASERTAP_EXE, "--headless", "--script", script, "--data-dir", dir.file("data")});
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(states(result).size(), 1u);
    // 0.25 s * 60 = 15 frames.
    EXPECT_EQ(states(result)[0]["frame"], 15);

    result = app_test::run({LASERTAP_EXE, "--headless", "--script", dir.file("missing.txt"),
                            "--data-dir", dir.file("data")});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(contains(result.err, "missing.txt")) << result.err;
    // Launching prints audio lines at once, so empty output shows that the script is opened before
    // the game starts.
    EXPECT_EQ(result.out, "");
}

TEST(HeadlessRunTest, ScreenshotWritesAPngOfTheWindowSize) {
    TempDir dir;
    const std::string shot = dir.file("home.png");
    // A size other than the default, so a picture that ignored `--window` would fail the checks
    // below.
    const auto result =
        playScript("wait 2\nscreenshot " + shot + "\n", dir.file("data"), {"--window", "300x500"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Grab picture = Grab::load(shot);
    ASSERT_FALSE(picture.rgba.empty()) << IMG_GetError();
    EXPECT_EQ(picture.width, 300);
    EXPECT_EQ(picture.height, 500);
    // The home screen's background covers the frame.
    EXPECT_GT(picture.litShare(0, 0, picture.width, picture.height), 0.5);
}

// The folder does not exist and the runner does not create it. The failure ends the run, so the
// dump on the next line prints no state.
TEST(HeadlessRunTest, AnUnwritableScreenshotStopsTheRun) {
    TempDir dir;
    const auto result =
        playScript("screenshot " + dir.file("no/such/dir/x.png") + "\ndump\n", dir.file("data"));
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(contains(result.err, "line 1")) << result.err;
    EXPECT_TRUE(states(result).empty());
}

TEST(HeadlessRunTest, CommandLineErrorsExitWithStatusTwo) {
    TempDir dir;
    const std::string data = dir.file("data");
    // Each row has one fault: an unknown option, no script, a level out of range, a frame rate
    // that is no number, a window without a height, and an assets folder that does not exist.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--headless"},
        {"--headless", "--script", "-", "--level", "36"},
        {"--headless", "--script", "-", "--fps", "fast"},
        {"--headless", "--script", "-", "--window", "576"},
        {"--headless", "--script", "-", "--assets", dir.file("nothing-here")},
    };
    // `args` is a copy because the loop adds the program in front and the data folder behind.
    for (auto args : cases) {
        args.insert(args.begin(), LASERTAP_EXE);
        args.insert(args.end(), {"--data-dir", data});
        SCOPED_TRACE(args[1] + " " + (args.size() > 2 ? args[2] : ""));
        const auto result = app_test::run(args, "dump\n");
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(contains(result.err, "laser-tap: ")) << result.err;
        // The script on standard input would print a state if the options were accepted; empty
        // output shows that they were refused before the launch.
        EXPECT_EQ(result.out, "");
    }
    const auto help = app_test::run({LASERTAP_EXE, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "--headless --script FILE"));
}

TEST(HeadlessRunTest, TheDataDirectoryIsCreatedGivenOrByDefault) {
    TempDir dir;
    // Neither `a` nor `b` exists yet, so the game has to create the parent folder as well.
    const auto nested = dir.path() / "a" / "b";
    auto result = app_test::run(
        {LASERTAP_EXE, "--headless", "--script", "-", "--data-dir", nested.string()}, "dump\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(std::filesystem::is_directory(nested));

    // Without `--data-dir` the folder is `laser-tap` under XDG_DATA_HOME. Setting that variable
    // for the child also keeps this run out of the data folder of whoever runs the tests.
    const auto xdg = dir.path() / "xdg";
    result = app_test::run({LASERTAP_EXE, "--headless", "--script", "-"}, "dump\n",
                           {{"XDG_DATA_HOME", xdg.string()}});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(std::filesystem::is_directory(xdg / "laser-tap"));
}

}  // namespace
