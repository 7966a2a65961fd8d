// End to end through the real binary's headless runner: start-up, the sound switch, the home screen
// and the level select screen, as a player and a QA script see them (output lines and state dumps).

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app_test_support.h"

namespace {

using app_test::GameRun;
using app_test::kClick;
using app_test::TempDir;
using nlohmann::json;

// Windows here are as tall as the design, so y is flipped but never scaled; only x takes a
// per-window factor.
constexpr float kDesignHeight = 1024;
// Absolute tolerance for settled positions, scales and rotations. Button positions sampled in the
// middle of a slide use a wider 0.05 instead.
constexpr double kTolerance = 1e-3;

/// A window size; converts design points to the window pixels a script touches.
struct Screen {
    int width;
    // Width divided by the design width of 768, kept in step with `width` by hand: 576 / 768 =
    // 0.75. A mismatch would shift the taps and the expected x positions together.
    float scaleX;

    // Serves both as the value of --window and as the trace label in tests that loop over the
    // screens, for example "576x1024".
    std::string window() const { return std::to_string(width) + "x1024"; }
    /// "verb X Y" at the window pixel of design point (x, y): X = x * scaleX, Y = 1024 - y.
    std::string at(const std::string& verb, float x, float y) const {
        // Default stream formatting drops trailing zeros: on the narrow screen the play button at
        // (384, 200) gives "tap 288 824" and the sound button at (70, 70) gives "tap 52.5 954".
        std::ostringstream line;
        line << verb << ' ' << x * scaleX << ' ' << kDesignHeight - y << '\n';
        return line.str();
    }
    std::string tap(float x, float y) const { return at("tap", x, y); }
    /// The touch-end log line of design point (x, y).
    std::string touchLog(float x, float y) const;
};

/// The touch-end log line of a point in layer coordinates.
std::string layerLog(double x, double y) {
    // %f prints six decimals and the tests compare whole strings, so an x of 288 has to appear in
    // the output as "288.000000".
    char line[96];
    std::snprintf(line, sizeof line, "log: x==>%f,y==>%f", x, y);
    return line;
}

// Defined down here because it needs layerLog. The log scales x but still counts y upwards, so
// design point (384, 200) on the narrow screen is logged as 288 and 200, while the script line for
// the same point sends y 824.
std::string Screen::touchLog(float x, float y) const {
    return layerLog(static_cast<double>(x * scaleX), static_cast<double>(y));
}

constexpr Screen kNarrow{576, 0.75f};
constexpr Screen kWide{768, 1.0f};
// Layout tests loop over both widths. A forgotten x factor shows up on the narrow screen only,
// because at 768 the factor is 1.
constexpr Screen kScreens[] = {kNarrow, kWide};

// A launch to the home screen prints these first, in this order. Tests whose only dump comes after
// their own input append the expected lines to a copy.
const std::vector<std::string> kLaunchLines = {
    "audio: playBackgroundMusic BGM.mp3 loop=1",
    "audio: resumeAllEffects",
    "audio: resumeBackgroundMusic",
};
// The four calls are separate strings because their order depends on the cause: the sound switch
// acts on effects before music, while going to the background or returning from it acts on music
// before effects.
const std::string kPauseEffects = "audio: pauseAllEffects";
const std::string kPauseMusic = "audio: pauseBackgroundMusic";
const std::string kResumeEffects = "audio: resumeAllEffects";
const std::string kResumeMusic = "audio: resumeBackgroundMusic";

// Design points of the menu buttons.
constexpr float kPlay[] = {384, 200};
constexpr float kSound[] = {70, 70};
constexpr float kHome[] = {70, 880};
constexpr float kNext[] = {607, 90};
constexpr float kBack[] = {160, 90};

/// The ten slots of a level page: on-screen design position and the x where pages 1-3 are built.
struct Slot {
    // builtX is x + 768, one design width further right: 175 + 768 = 943.
    float x, y, builtX;
};
// Indexed by (level - 1) % 10, in rows of three from the top with the tenth alone at the bottom.
// Level 23 has index 2 and so sits at (590, 755) on page 2. Page 3 fills just the first five
// slots, with levels 31 to 35.
constexpr Slot kSlots[] = {
    {175, 755, 943},  {384, 755, 1152}, {590, 755, 1358}, {175, 555, 943},  {384, 555, 1152},
    {590, 555, 1358}, {175, 355, 943},  {384, 355, 1152}, {590, 355, 1358}, {384, 155, 1152},
};

/// Where a page of level buttons lies: its x offset from the on-screen slots.
enum Place : int { On = 0, Left = -768, Right = 768, SentBack = 1000 };

// Looks up a node by name. If it is missing, a failure naming it is recorded without ending the
// test and a null value is returned; calling at() on that null then throws, so the named message
// appears before the exception.
const json& node(const json& state, const std::string& name) {
    // Static, so that the reference returned for a missing node is still valid after the call.
    static const json missing;
    if (const json* found = app_test::findNode(state, name)) {
        return *found;
    }
    ADD_FAILURE() << "no node " << name << " on " << state.at("scene");
    return missing;
}

std::string levelButton(int level) {
    return "levelButtons[" + std::to_string(level) + "]";
}

std::string sceneOf(const json& state) {
    return state.at("scene").get<std::string>();
}

/// Scale of a node in design terms (its own scale divided by the screen's factors; scaleY is 1).
void expectDesignScale(const json& entry, const Screen& screen, double sx, double sy) {
    // Example: the home button's design scale of 0.8 has to be 0.6 in x on the narrow screen,
    // while y stays 0.8.
    EXPECT_NEAR(entry.at("scale")[0].get<double>(), sx * screen.scaleX, kTolerance)
        << entry.at("name");
    EXPECT_NEAR(entry.at("scale")[1].get<double>(), sy, kTolerance) << entry.at("name");
}

class MenusAcceptance : public ::testing::Test {
  protected:
    // Runs one script in a process of its own. `options` is taken by value so the window size can
    // be added to a private copy. A bad exit status does not end the test, so callers assert the
    // number of states before indexing them. The result has one state per dump, and its segments
    // hold the output lines between dumps.
    GameRun play(const std::string& script, const Screen& screen = kNarrow,
                 std::vector<std::string> options = {}) {
        options.push_back("--window");
        options.push_back(screen.window());
        GameRun result = GameRun::of(app_test::playScript(script, data_.path().string(), options));
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    }

    /// Home screen at rest, then the play button and the level select screen after its fade.
    static std::string toLevelSelect(const Screen& screen) {
        // 1.1 s covers the one-second intro and 0.6 s the half-second fade. With a shorter second
        // wait, the script's next input could fall into the fade, where the back key, for one, has
        // no effect.
        return "wait 1.1\n" + screen.tap(kPlay[0], kPlay[1]) + "wait 0.6\n";
    }

    // GoogleTest builds a new fixture for each test, so this directory belongs to a single test,
    // but all play() calls within that test share it. The unlock test relies on this to carry
    // progress from one process to the next.
    TempDir data_;
};

// Two dumps per window size bracket the intro: the first shows where each node starts, the second
// where it has settled. The expected x is the same in both, because the nodes that glide in move
// vertically.
TEST_F(MenusAcceptance, LaunchStartsTheMusicAndTheHomeScreenComesToRestAfterOneSecond) {
    struct Expected {
        const char* name;
        const char* type;
        const char* picture;
        // The title starts 1000 above its resting y of 618, the sound button 1000 below 70 and the
        // play button 1038 below 200. Background and particles do not move, so their value equals
        // y.
        double firstY;  ///< at launch, before the intro glides
        double x, y;
        int z;
        double scale;       ///< in design terms
        bool designScaled;  ///< false: the node's own scale is the plain value (particles)
        double rotation;
    };
    // At 1.1 s the title breathes at 0.945 and rocks back through -1.2 degrees; the play button
    // is at 0.91 of its second breath.
    const Expected expected[] = {
        {"background", "sprite", "main_bg.png", 512, 384, 512, 0, 1, true, 0},
        {"title", "sprite", "Title.png", 1618, 384, 618, 0, 0.945, true, -1.2},
        {"titleParticles", "particles", nullptr, 512, 384, 512, 1, 1, false, 0},
        {"playButton", "sprite", "play.png", -838, 384, 200, 2, 0.91, true, 0},
        {"soundButton", "sprite", "sound_on.png", -930, 70, 70, 99, 1, true, 0},
    };
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.window());
        const GameRun result = play("dump\nwait 1.1\ndump\n", screen);
        ASSERT_EQ(result.states.size(), 2u);
        // Segment 0 ends at the first dump. The empty segment after it shows that the intro itself
        // produces no output.
        EXPECT_EQ(result.segments[0], kLaunchLines);
        EXPECT_TRUE(result.segments[1].empty());

        const json& state = result.states[1];
        EXPECT_EQ(sceneOf(state), "HelloWorld");
        EXPECT_FALSE(state.at("transition"));
        EXPECT_EQ(state.at("visibleSize"), json::array({screen.width, 1024}));
        EXPECT_NEAR(state.at("scaleX").get<double>(), screen.scaleX, kTolerance);
        EXPECT_EQ(state.at("scaleY"), 1);
        // Compared as a whole object, so a global added to the dump fails here just as a changed
        // value does.
        EXPECT_EQ(state.at("globals"),
                  json::parse(R"({"MUSIC":1,"IMG_CHANGE":0,"LOAD_ADD":0,"LOAD_ADD1":0})"));
        EXPECT_EQ(state.at("music"), "playing");
        EXPECT_FALSE(state.at("effectsPaused"));

        for (const auto& want : expected) {
            SCOPED_TRACE(want.name);
            const json& first = node(result.states[0], want.name);
            EXPECT_NEAR(first.at("x").get<double>(), want.x, kTolerance);
            EXPECT_NEAR(first.at("y").get<double>(), want.firstY, kTolerance);
            const json& entry = node(state, want.name);
            EXPECT_EQ(entry.at("type"), want.type);
            if (want.picture) {
                EXPECT_EQ(entry.at("picture"), want.picture);
            }
            EXPECT_NEAR(entry.at("x").get<double>(), want.x, kTolerance);
            EXPECT_NEAR(entry.at("y").get<double>(), want.y, kTolerance);
            EXPECT_EQ(entry.at("z"), want.z);
            EXPECT_NEAR(entry.at("rotation").get<double>(), want.rotation, kTolerance);
            EXPECT_TRUE(entry.at("visible"));
            // The particles keep a scale of [1, 1] even in the narrow window, where a sprite of
            // design scale 1 has 0.75 in x. The screen-centre checks are skipped for them as well.
            if (!want.designScaled) {
                EXPECT_EQ(entry.at("scale"), json::array({want.scale, want.scale}));
                continue;
            }
            expectDesignScale(entry, screen, want.scale, want.scale);
            // The box is centred on the design point times the screen's factors.
            EXPECT_NEAR(app_test::screenCentreX(entry), want.x * screen.scaleX, kTolerance);
            EXPECT_NEAR(app_test::screenCentreY(entry), want.y, kTolerance);
        }
    }
}

// All steps run in one process and each starts from the state the previous one left, so their
// order matters: switching on needs the earlier switching off, and the return home needs the step
// that opened level select.
TEST_F(MenusAcceptance, TheSoundSwitchAsksTheAudioEngineCallByCall) {
    const Screen& s = kNarrow;
    const std::string sound = s.tap(kSound[0], kSound[1]);
    struct Step {
        const char* what;
        std::string script;
        std::vector<std::string> lines;
        int music;
        const char* musicState;
        const char* picture;  ///< of the sound button, when the home screen is the newest scene
    };
    // With the switch off, going to the background and returning prints nothing, so coming to the
    // foreground does not bring the sound back. Pressing play with the sound off logs the touch
    // but no click. The home screen opened afterwards repeats both pause calls, because MUSIC is
    // still 0.
    const Step steps[] = {
        {"at rest", "wait 1.1\n", kLaunchLines, 1, "playing", "sound_on.png"},
        {"switched off",
         sound,
         {s.touchLog(70, 70), kPauseEffects, kPauseMusic},
         0,
         "paused",
         "sound_off.png"},
        {"background and back while off",
         "background\nforeground\n",
         {},
         0,
         "paused",
         "sound_off.png"},
        {"switched on",
         sound,
         {s.touchLog(70, 70), kResumeEffects, kResumeMusic},
         1,
         "playing",
         "sound_on.png"},
        {"background while on",
         "background\n",
         {kPauseMusic, kPauseEffects},
         1,
         "paused",
         "sound_on.png"},
        {"foreground while on",
         "foreground\n",
         {kResumeMusic, kResumeEffects},
         1,
         "playing",
         "sound_on.png"},
        {"twice",
         sound + sound,
         {s.touchLog(70, 70), kPauseEffects, kPauseMusic, s.touchLog(70, 70), kResumeEffects,
          kResumeMusic},
         1,
         "playing",
         "sound_on.png"},
        {"off, then play: no click",
         sound + s.tap(kPlay[0], kPlay[1]) + "wait 0.6\n",
         {s.touchLog(70, 70), kPauseEffects, kPauseMusic, s.touchLog(384, 200)},
         0,
         "paused",
         nullptr},
        {"home again with the switch off: re-applied",
         "key back\nwait 1.1\n",
         {kPauseEffects, kPauseMusic},
         0,
         "paused",
         "sound_off.png"},
        {"on again on the new home screen",
         sound,
         {s.touchLog(70, 70), kResumeEffects, kResumeMusic},
         1,
         "playing",
         "sound_on.png"},
    };
    // The dump after each step makes states[i] and segments[i] belong to steps[i]; the launch
    // lines therefore fall into the first step.
    std::string script;
    for (const auto& step : steps) {
        script += step.script + "dump\n";
    }
    const GameRun result = play(script, s);
    ASSERT_EQ(result.states.size(), std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].what);
        const json& state = result.states[i];
        EXPECT_EQ(result.segments[i], steps[i].lines);
        EXPECT_EQ(state.at("globals").at("MUSIC"), steps[i].music);
        EXPECT_EQ(state.at("music"), steps[i].musicState);
        // Music and effects are paused or playing together in each of these steps, so one expected
        // word serves for both.
        EXPECT_EQ(state.at("effectsPaused"), std::string(steps[i].musicState) == "paused");
        // The null picture belongs to the step that ends on level select, so the home-screen
        // lookup is skipped there.
        if (steps[i].picture) {
            ASSERT_EQ(sceneOf(state), "HelloWorld");
            EXPECT_EQ(node(state, "soundButton").at("picture"), steps[i].picture);
        }
    }
}

// Each case is a launch of its own, dumped directly after its last input. A touch is logged once,
// where it ends: going down at (10, 10) and lifting on play logs the position of play alone, and a
// cancelled touch logs nothing.
TEST_F(MenusAcceptance, HomeScreenTouchesCountWhereTheyEndAndOnlyThere) {
    const Screen& s = kNarrow;
    struct Case {
        const char* what;
        // Uses at() and tap() for design points and plain window pixels elsewhere: "up 10 1014" is
        // logged as (10, 10), since 1024 - 1014 = 10. 45 frames at the default 60 per second are
        // 0.75 s, when the play button has overshot its resting y of 200 by 103.5.
        std::string script;
        std::vector<std::string> lines;  ///< after the launch lines
        const char* scene;
        // Expected MUSIC global. It is 0 in the two cases that touch the switch, and stays 0
        // through the change to level select.
        int music;
    };
    // At 0.75 s the gliding play button is centred at design y 303.5 and the switch at 169.7.
    const Case cases[] = {
        {"begins elsewhere, ends on play",
         "wait 1.1\ndown 10 10\nframes 3\nmove 400 400\nframes 3\n" + s.at("up", 384, 200),
         {s.touchLog(384, 200), kClick},
         "Level_Screen",
         1},
        {"begins on play, ends elsewhere",
         "wait 1.1\n" + s.at("down", 384, 200) + "frames 3\nup 10 1014\n",
         {layerLog(10, 10)},
         "HelloWorld",
         1},
        {"play while it glides in",
         "frames 45\n" + s.tap(384, 303),
         {s.touchLog(384, 303), kClick},
         "Level_Screen",
         1},
        {"switch while it glides in",
         "frames 45\n" + s.tap(70, 170),
         {s.touchLog(70, 170), kPauseEffects, kPauseMusic},
         "HelloWorld",
         0},
        {"play with the switch off",
         "wait 1.1\n" + s.tap(kSound[0], kSound[1]) + s.tap(kPlay[0], kPlay[1]),
         {s.touchLog(70, 70), kPauseEffects, kPauseMusic, s.touchLog(384, 200)},
         "Level_Screen",
         0},
        {"outside every button",
         "wait 1.1\n" + s.tap(700, 1000),
         {s.touchLog(700, 1000)},
         "HelloWorld",
         1},
        {"cancelled on play",
         "wait 1.1\n" + s.at("down", 384, 200) + "cancel\n",
         {},
         "HelloWorld",
         1},
        {"keys other than back", "wait 1.1\nkey space\nkey a\nkey escape\n", {}, "HelloWorld", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GameRun result = play(c.script + "dump\n", s);
        ASSERT_EQ(result.states.size(), 1u);
        std::vector<std::string> lines = kLaunchLines;
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(result.segments[0], lines);
        EXPECT_EQ(sceneOf(result.states[0]), c.scene);
        EXPECT_EQ(result.states[0].at("globals").at("MUSIC"), c.music);
        // A scene change is under way (its fade lasts 0.5 s); staying home involves none.
        EXPECT_EQ(result.states[0].at("transition"), std::string(c.scene) != "HelloWorld");
    }
}

// From the home screen the key ends the run, even during the intro. From level select it leads
// home without a click, and while that screen is still fading in it is ignored.
TEST_F(MenusAcceptance, TheBackKeyOnlyReachesTheHostFromTheHomeScreen) {
    const Screen& s = kNarrow;
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::string> lines;
        const char* scene;  ///< null: the host quit and nothing of the script ran after the key
    };
    // The resume pair after the key on level select comes from the new home screen, which applies
    // the switch's current setting to the audio engine again; with the sound off the same path
    // gives the pause pair.
    const Case cases[] = {
        {"home, at once", "key back\n", {"host: BackButtonClicked"}, nullptr},
        {"home, at rest", "wait 1.1\nkey back\n", {"host: BackButtonClicked"}, nullptr},
        {"level select: home again, no click",
         toLevelSelect(s) + "key back\nwait 0.6\n",
         {s.touchLog(384, 200), kClick, kResumeEffects, kResumeMusic},
         "HelloWorld"},
        {"level select while it fades in: nothing",
         "wait 1.1\n" + s.tap(384, 200) + "key back\n",
         {s.touchLog(384, 200), kClick},
         "Level_Screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The dump after the key is what proves the home cases: had the host kept running, there
        // would be a state.
        const GameRun result = play(c.script + "dump\nwait 1\n", s);
        std::vector<std::string> lines = kLaunchLines;
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        // Checked before the number of states, because a run that ended without a dump still has
        // its output in segment 0.
        EXPECT_EQ(result.segments[0], lines);
        if (!c.scene) {
            EXPECT_TRUE(result.states.empty());
            continue;
        }
        ASSERT_EQ(result.states.size(), 1u);
        EXPECT_EQ(sceneOf(result.states[0]), c.scene);
    }
}

// No level has been won in this test's data directory, so level 1 alone has the open opacity of
// 255 and the other buttons have 151.
TEST_F(MenusAcceptance, TheLevelSelectScreenOpensOnPageZeroWithTheOtherPagesParkedRight) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.window());
        const GameRun result = play(toLevelSelect(screen) + "dump\n", screen);
        ASSERT_EQ(result.states.size(), 1u);
        const json& state = result.states[0];
        ASSERT_EQ(sceneOf(state), "Level_Screen");
        EXPECT_FALSE(state.at("transition"));
        EXPECT_EQ(state.at("fields").at("pageIndex"), 0);
        const json& unlocks = state.at("fields").at("unlockValues");
        // Levels 2 to 35 make 34 entries; level 1 is open without one. The size together with the
        // lookups below proves that the keys are exactly these levels.
        EXPECT_EQ(unlocks.size(), 34u);
        for (int level = 2; level <= 35; ++level) {
            EXPECT_EQ(unlocks.at(std::to_string(level)), 0) << level;
        }

        struct Fixed {
            const char* name;
            const char* picture;
            // Points at an x, y pair such as kHome, read below as at[0] and at[1].
            const float* at;
            int z;
            double scale;
            // The back button is dimmed to 100 because there is no page before page 0; the next
            // button gets the same value on page 3.
            int opacity;
        };
        const float centre[] = {384, 512};
        const Fixed fixed[] = {
            {"background", "main_bg.png", centre, 0, 1, 255},
            {"homeButton", "home.png", kHome, 0, 0.8, 255},
            {"nextButton", "next.png", kNext, 10, 1, 255},
            {"backButton", "back.png", kBack, 10, 1, 100},
        };
        for (const auto& want : fixed) {
            SCOPED_TRACE(want.name);
            const json& entry = node(state, want.name);
            EXPECT_EQ(entry.at("picture"), want.picture);
            EXPECT_NEAR(entry.at("x").get<double>(), want.at[0], kTolerance);
            EXPECT_NEAR(entry.at("y").get<double>(), want.at[1], kTolerance);
            EXPECT_EQ(entry.at("z"), want.z);
            EXPECT_EQ(entry.at("opacity"), want.opacity);
            expectDesignScale(entry, screen, want.scale, want.scale);
        }

        for (int level = 1; level <= 35; ++level) {
            SCOPED_TRACE(level);
            const Slot& slot = kSlots[(level - 1) % 10];
            // Page 0 lies on its slots and levels 11 to 35 start one design width further right.
            // Level 11 is at 943, which is pixel 707.25 in the 576-pixel window and so out of
            // view.
            const double x = level <= 10 ? slot.x : slot.builtX;
            const json& entry = node(state, levelButton(level));
            // The longest name, "Level_35.png", needs 13 bytes with its terminator. Single digits
            // are padded, as in "Level_01.png".
            char picture[16];
            std::snprintf(picture, sizeof picture, "Level_%02d.png", level);
            EXPECT_EQ(entry.at("picture"), picture);
            EXPECT_NEAR(entry.at("x").get<double>(), x, kTolerance);
            EXPECT_NEAR(entry.at("y").get<double>(), slot.y, kTolerance);
            EXPECT_NEAR(app_test::screenCentreX(entry), x * screen.scaleX, kTolerance);
            EXPECT_EQ(entry.at("z"), 0);
            EXPECT_EQ(entry.at("opacity"), level == 1 ? 255 : 151);
            expectDesignScale(entry, screen, 1, 1);
        }
    }
}

// One run per screen presses against the dead end at page 0, walks to page 3, presses against the
// dead end there and comes back. Each row therefore depends on the page reached by the row before
// it.
TEST_F(MenusAcceptance, NextAndBackSlideThePagesAndTheDeadEndsOnlyPulse) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.window());
        // 0.6 s outlasts the half-second slide and is just enough for the button's six 0.1 s scale
        // steps, so the dump finds it back at scale 1.
        const std::string next = s.tap(kNext[0], kNext[1]) + "wait 0.6\n";
        const std::string back = s.tap(kBack[0], kBack[1]) + "wait 0.6\n";
        const std::string nextLog = s.touchLog(kNext[0], kNext[1]);
        const std::string backLog = s.touchLog(kBack[0], kBack[1]);
        struct Step {
            const char* what;
            std::string script;
            std::vector<std::string> lines;
            int page;
            int nextOpacity, backOpacity;
            // Indexed by page as (level - 1) / 10, so levels 31 to 35 read pages[3].
            std::array<Place, 4> pages;
        };
        // Moving forward sends the old page to -768. Moving back sends it to +1000, not to the
        // +768 where it was built, so Right applies just to pages not visited yet. Pages that take
        // no part in a move stay where they are. A press at a dead end logs the touch but no
        // click.
        const Step steps[] = {
            {"back on page 0", back, {backLog}, 0, 255, 100, {On, Right, Right, Right}},
            {"next to page 1", next, {nextLog, kClick}, 1, 255, 255, {Left, On, Right, Right}},
            {"next to page 2", next, {nextLog, kClick}, 2, 255, 255, {Left, Left, On, Right}},
            {"next to page 3", next, {nextLog, kClick}, 3, 100, 255, {Left, Left, Left, On}},
            {"next on page 3", next, {nextLog}, 3, 100, 255, {Left, Left, Left, On}},
            {"back to page 2", back, {backLog, kClick}, 2, 255, 255, {Left, Left, On, SentBack}},
            {"next to page 3 from further right",
             next,
             {nextLog, kClick},
             3,
             100,
             255,
             {Left, Left, Left, On}},
            {"back three times",
             back + back + back,
             {backLog, kClick, backLog, kClick, backLog, kClick},
             0,
             255,
             100,
             {On, SentBack, SentBack, SentBack}},
        };
        // This first dump closes the segment with the launch and navigation lines, which is why
        // step i is found at index i + 1.
        std::string script = toLevelSelect(s) + "dump\n";
        for (const auto& step : steps) {
            script += step.script + "dump\n";
        }
        const GameRun result = play(script, s);
        ASSERT_EQ(result.states.size(), std::size(steps) + 1);
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE(steps[i].what);
            const json& state = result.states[i + 1];
            EXPECT_EQ(result.segments[i + 1], steps[i].lines);
            EXPECT_EQ(state.at("fields").at("pageIndex"), steps[i].page);
            EXPECT_EQ(node(state, "nextButton").at("opacity"), steps[i].nextOpacity);
            EXPECT_EQ(node(state, "backButton").at("opacity"), steps[i].backOpacity);
            expectDesignScale(node(state, "nextButton"), s, 1, 1);
            expectDesignScale(node(state, "backButton"), s, 1, 1);
            for (int level = 1; level <= 35; ++level) {
                const Slot& slot = kSlots[(level - 1) % 10];
                const json& entry = node(state, levelButton(level));
                // Example: after the first move back from page 3, level 31 is expected at 175 +
                // 1000 = 1175.
                EXPECT_NEAR(entry.at("x").get<double>(),
                            slot.x + static_cast<float>(steps[i].pages[(level - 1) / 10]),
                            kTolerance)
                    << level;
                EXPECT_NEAR(entry.at("y").get<double>(), slot.y, kTolerance) << level;
            }
        }
    }
}

TEST_F(MenusAcceptance, ASlideTakesHalfASecondWhileTheButtonSquashesForSixTenths) {
    const Screen& s = kNarrow;
    struct Sample {
        // Has to rise from row to row, because the script advances by the difference to the
        // previous row.
        int frames;     ///< since the end of the tap on next
        // The scale changes linearly within a step: frame 33 is halfway through the last one, so
        // sy is 0.85, midway between 0.7 and 1.
        double sx, sy;  ///< of the next button, in design terms
        double level1X, level11X;
        // Still true at frame 29 and false at frame 30: input returns when the slide ends,
        // although the button keeps moving until frame 36.
        bool paused;
    };
    // Six 0.1 s scale-to steps; the fifth holds the fourth's shape. The pages move linearly.
    const Sample samples[] = {
        {6, 0.7, 1, 21.4, 789.4, true},    {12, 1, 0.7, -132.2, 635.8, true},
        {18, 0.7, 1, -285.8, 482.2, true}, {24, 1, 0.7, -439.4, 328.6, true},
        {29, 1, 0.7, -567.4, 200.6, true}, {30, 1, 0.7, -593, 175, false},
        {33, 1, 0.85, -593, 175, false},   {36, 1, 1, -593, 175, false},
    };
    std::string script = toLevelSelect(s) + s.tap(kNext[0], kNext[1]);
    int done = 0;
    for (const auto& sample : samples) {
        script += "frames " + std::to_string(sample.frames - done) + "\ndump\n";
        done = sample.frames;
    }
    // Next, back, next: page 1 comes back from x + 1000 in the same half second.
    script += "wait 0.1\n" + s.tap(kBack[0], kBack[1]) + "wait 0.6\n" + s.tap(kNext[0], kNext[1]) +
              "frames 15\ndump\nframes 15\ndump\n";
    const GameRun result = play(script, s);
    // The two additional states are the halfway and arrival dumps of the second slide.
    ASSERT_EQ(result.states.size(), std::size(samples) + 2);
    for (std::size_t i = 0; i < std::size(samples); ++i) {
        SCOPED_TRACE(samples[i].frames);
        const json& state = result.states[i];
        expectDesignScale(node(state, "nextButton"), s, samples[i].sx, samples[i].sy);
        EXPECT_NEAR(node(state, levelButton(1)).at("x").get<double>(), samples[i].level1X, 0.05);
        EXPECT_NEAR(node(state, levelButton(11)).at("x").get<double>(), samples[i].level11X, 0.05);
        EXPECT_EQ(state.at("listenersPaused"), samples[i].paused);
    }
    const json& halfway = result.states[std::size(samples)];
    const json& arrived = result.states[std::size(samples) + 1];
    // Page 1 now starts at 175 + 1000 = 1175 and has 1000 points to cover, so halfway it is at
    // 675. Page 0 covers 768 and is at 175 - 384 = -209. Both take 30 frames, so they move at
    // different speeds.
    EXPECT_NEAR(node(halfway, levelButton(11)).at("x").get<double>(), 675, 0.05);
    EXPECT_NEAR(node(halfway, levelButton(1)).at("x").get<double>(), -209, 0.05);
    EXPECT_NEAR(node(arrived, levelButton(11)).at("x").get<double>(), 175, kTolerance);
    EXPECT_EQ(arrived.at("fields").at("pageIndex"), 1);
}

// Probes both sides of the boundary: at frame 29 an input leaves no trace, not even a touch line,
// and at frame 30 the same input works.
TEST_F(MenusAcceptance, InputIsIgnoredForExactlyTheHalfSecondOfASlide) {
    const Screen& s = kNarrow;
    struct Case {
        int frames;  ///< after the tap that starts the slide
        const char* what;
        std::string probe;
        std::vector<std::string> lines;
        const char* scene;
        // -1 marks the cases that end on the home screen, where no page number is read.
        int page;
    };
    const std::string nextTap = s.tap(kNext[0], kNext[1]);
    // The home button clicks and the back key does not. After either one the new home screen's
    // resume calls are already in the output, although the dump follows the input without a wait.
    const Case cases[] = {
        {29, "back key", "key back\n", {}, "Level_Screen", 1},
        {30, "back key", "key back\n", {kResumeEffects, kResumeMusic}, "HelloWorld", -1},
        {29, "next", nextTap, {}, "Level_Screen", 1},
        {30, "next", nextTap, {s.touchLog(kNext[0], kNext[1]), kClick}, "Level_Screen", 2},
        {10, "home", s.tap(kHome[0], kHome[1]), {}, "Level_Screen", 1},
        {30,
         "home",
         s.tap(kHome[0], kHome[1]),
         {s.touchLog(kHome[0], kHome[1]), kClick, kResumeEffects, kResumeMusic},
         "HelloWorld",
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(c.frames) + " frames");
        // The dump right after the first tap closes segment 0, so segment 1 holds the probe's
        // lines without the touch and click that started the slide.
        const GameRun result = play(toLevelSelect(s) + nextTap + "dump\nframes " +
                                        std::to_string(c.frames) + "\n" + c.probe + "dump\n",
                                    s);
        ASSERT_EQ(result.states.size(), 2u);
        EXPECT_EQ(result.segments[1], c.lines);
        const json& state = result.states[1];
        EXPECT_EQ(sceneOf(state), c.scene);
        if (c.page >= 0) {
            EXPECT_EQ(state.at("fields").at("pageIndex"), c.page);
        }
    }
}

// The four dumps show the screen at rest, ten frames after touching locked level 2, and 29 and 30
// frames after touching level 1. The last two bracket the end of the fade: 30 frames are 0.5 s.
TEST_F(MenusAcceptance, OnlyUnlockedLevelsOpenTheirGroupsSceneUnderAHalfSecondFade) {
    const Screen& s = kNarrow;
    const std::string script = toLevelSelect(s) + "dump\n" + s.tap(384, 755) + "frames 10\ndump\n" +
                               s.tap(175, 755) + "frames 29\ndump\nframes 1\ndump\n";
    const GameRun result = play(script, s);
    ASSERT_EQ(result.states.size(), 4u);
    // Level 2 is locked: the touch is logged and nothing else happens.
    EXPECT_EQ(result.segments[1], std::vector<std::string>{s.touchLog(384, 755)});
    EXPECT_EQ(sceneOf(result.states[1]), "Level_Screen");
    // Comparing the whole node entry covers position, scale and opacity at once, so a locked
    // button that pulsed would fail here.
    EXPECT_EQ(node(result.states[1], levelButton(2)), node(result.states[0], levelButton(2)));
    // IMG_CHANGE takes the number of the level that is opened, so it is still 0 after the locked
    // button and 1 once level 1 opens.
    EXPECT_EQ(result.states[1].at("globals").at("IMG_CHANGE"), 0);

    const std::vector<std::string> opened = {s.touchLog(175, 755), kClick, "log: Level is... : 1"};
    EXPECT_EQ(result.segments[2], opened);
    for (std::size_t i : {2u, 3u}) {
        EXPECT_EQ(sceneOf(result.states[i]), "Level_1");
        EXPECT_EQ(result.states[i].at("globals").at("IMG_CHANGE"), 1);
    }
    EXPECT_TRUE(result.states[2].at("transition"));
    EXPECT_FALSE(result.states[3].at("transition"));
}

// Three processes share one data directory. The first two each win a level and end with the sound
// off; the third has to find both unlocks but start with the sound on, so progress is stored and
// the switch is not.
TEST_F(MenusAcceptance, UnlocksOutliveTheProcessAndEveryLaunchStartsWithSoundOn) {
    const Screen& s = kNarrow;
    // Wins a level from its start: `lead` frames to the first box on the line, then one shot per
    // box every `beat` frames; then the popup's next button.
    auto win = [&s](int shots, int lead, int beat) {
        // Shots are timed by frame count alone, counted from this tap at the screen centre. If the
        // motion of the boxes changes, `lead` and `beat` have to be worked out again.
        std::string script =
            "wait 0.6\n" + s.tap(384, 512) + "frames " + std::to_string(lead) + "\n";
        for (int shot = 0; shot < shots; ++shot) {
            // Waiting beat - 1 frames leaves one frame of the beat for the tap itself: 59 frames
            // follow each shot when the beat is 60.
            script += s.tap(384, 300) + "frames " + std::to_string(beat - 1) + "\n";
        }
        return script + "wait 0.7\n" + s.tap(504, 380) + "wait 0.6\ndump\n";
    };
    struct FirstRun {
        int level;
        std::string script;
        std::string written;
        const char* nextScene;
    };
    // Winning level 8 leads to 9 within the same scene, while winning level 10 crosses from
    // Level_1 into Level_2.
    const FirstRun firstRuns[] = {
        {8, win(2, 119, 60), "store: set Unlock_09 1009", "Level_1"},
        {10, win(12, 107, 18), "store: set Unlock_11 10011", "Level_2"},
    };
    for (const auto& first : firstRuns) {
        SCOPED_TRACE(first.level);
        // After the next level opens: its back key, the level select's home button, and the
        // switch turned off.
        const std::string leave = "key back\nwait 0.6\ndump\n" + s.tap(kHome[0], kHome[1]) +
                                  "wait 1.1\n" + s.tap(kSound[0], kSound[1]) + "dump\n";
        // --level starts directly in the level, so 8 and 10 can be played here although neither
        // has been unlocked.
        const GameRun result =
            play(first.script + leave, s, {"--level", std::to_string(first.level)});
        ASSERT_EQ(result.states.size(), 3u);
        std::vector<std::string> written;
        // All segments are searched, so a write made later, on the way back through the menus,
        // would show up as well.
        for (const auto& segment : result.segments) {
            for (const auto& line : segment) {
                if (line.starts_with("store: ")) {
                    written.push_back(line);
                }
            }
        }
        // The unlock as the popup opens, the same one again after next.
        EXPECT_EQ(written, (std::vector<std::string>{first.written, first.written}));
        EXPECT_EQ(sceneOf(result.states[0]), first.nextScene);
        EXPECT_EQ(result.states[0].at("globals").at("IMG_CHANGE"), first.level + 1);
        // The level select screen built after the unlock shows it, on page 0.
        const json& select = result.states[1];
        ASSERT_EQ(sceneOf(select), "Level_Screen");
        // Holds even after winning level 10, whose successor lies on page 1. That button is out of
        // view then, but its opacity can still be read from the dump.
        EXPECT_EQ(select.at("fields").at("pageIndex"), 0);
        EXPECT_EQ(node(select, levelButton(first.level + 1)).at("opacity"), 255);
        // The run ends with the switch off, so the MUSIC value of 1 in the next launch cannot have
        // been carried over.
        EXPECT_EQ(result.states[2].at("globals").at("MUSIC"), 0);
    }

    // Starts at the home screen and opens level 9 from its slot at (590, 355). The level select
    // screen reached by the back key is on page 0 again, so a single press of next brings up level
    // 11 at (175, 755).
    const std::string second = "wait 1.1\ndump\n" + s.tap(kPlay[0], kPlay[1]) + "wait 0.6\ndump\n" +
                               s.tap(590, 355) + "wait 0.6\ndump\n" + "key back\nwait 0.6\n" +
                               s.tap(kNext[0], kNext[1]) + "wait 0.6\n" + s.tap(175, 755) +
                               "wait 0.6\ndump\n";
    const GameRun result = play(second, s);
    ASSERT_EQ(result.states.size(), 4u);
    EXPECT_EQ(result.segments[0], kLaunchLines);
    EXPECT_EQ(result.states[0].at("globals").at("MUSIC"), 1);
    EXPECT_EQ(node(result.states[0], "soundButton").at("picture"), "sound_on.png");

    const json& select = result.states[1];
    for (int level = 2; level <= 35; ++level) {
        // Winning a level unlocks its successor, not the level itself: 8 and 10 were played
        // through --level and stay locked.
        const bool unlocked = level == 9 || level == 11;
        EXPECT_EQ(node(select, levelButton(level)).at("opacity"), unlocked ? 255 : 151) << level;
        // The values match the store lines of the first two runs, 1009 and 10011; a level without
        // a stored unlock reads 0.
        EXPECT_EQ(select.at("fields").at("unlockValues").at(std::to_string(level)),
                  level == 9    ? 1009
                  : level == 11 ? 10011
                                : 0)
            << level;
    }
    EXPECT_EQ(sceneOf(result.states[2]), "Level_1");
    EXPECT_EQ(result.states[2].at("globals").at("IMG_CHANGE"), 9);
    EXPECT_EQ(sceneOf(result.states[3]), "Level_2");
    EXPECT_EQ(result.states[3].at("globals").at("IMG_CHANGE"), 11);
    // Launching, browsing the pages and opening unlocked levels may read the store but must not
    // write to it.
    for (const auto& segment : result.segments) {
        for (const auto& line : segment) {
            EXPECT_FALSE(line.starts_with("store: ")) << line;
        }
    }
}

}  // namespace
