// The level select screen through the engine: layout and unlocks as read from the store, level
// taps, the home button and back key, and paging with its input pause on a manual clock.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/sprite.h"
#include "game/menu_fixture.h"
#include "menus/level_screen.h"
#include "shell/progress_store.h"

namespace {

// Drives Level_Screen with stored values, taps, keys and counted frames, then checks its nodes,
// the recorded sounds and the globals IMG_CHANGE and MUSIC. start() has to come first, since the
// other helpers look up the running screen each time they are called. A tap that turns the page
// pauses input, so a test must run the whole slide before the next tap can count. Positions are
// compared in the 768-wide design space, which keeps the screen's horizontal scale out of the
// expected numbers. The slide takes 30 frames, half a second at 60 frames a second.
constexpr int kSlideFrames = 30;
// Compared with the complete list of effects, so a second click or a different sound fails as well
// as a missing one.
const std::vector<std::string> kOneClick{"Click.mp3"};

/// Remembers which keys were read, in order.
class ReadLog : public testing_support::MemoryStore {
  public:
    std::vector<std::string> reads;
    // Notes the key, then lets the memory store answer, so the screen gets the same values as it
    // would without the log.
    int getIntegerForKey(const std::string& key, int defaultValue) override {
        reads.push_back(key);
        return MemoryStore::getIntegerForKey(key, defaultValue);
    }
};

class LevelSelect : public MenuFixture {
  protected:
    Level_Screen* start(const std::map<std::string, int>& stored = {}) {
        // Replaces the whole store, so no key of an earlier case survives. It must happen before
        // the scene is created, because the screen reads its unlock keys while it is being built.
        services.store.values = stored;
        run(Level_Screen::createScene());
        return layer<Level_Screen>();
    }
    static Level_Screen* screen() { return layer<Level_Screen>(); }
    // The screen pauses its own listeners during a slide, so this tells whether a slide still
    // blocks input.
    static bool paused() {
        return engine::Director::instance().eventDispatcher().isPausedForTarget(screen());
    }
    // Where the button is now, in the coordinates that tap() takes, so it can be used in the
    // middle of a slide too. The index is the level number itself.
    static engine::Vec2 at(int level) { return design(*screen()->levelButtons[level]); }
    /// Taps next (+1) or back (-1) `times`, each followed by a whole slide.
    static void page(int times, int step = 1) {
        for (int i = 0; i < times; ++i) {
            // Only the sign of step counts. With times at 0 nothing is tapped, which suits levels
            // on the first page.
            step > 0 ? tap(607, 90) : tap(160, 90);
            runFrames(kSlideFrames);
        }
    }
    static bool anyLevelMoving() {
        for (int level = 1; level <= Level_Screen::kLevels; ++level) {
            if (screen()->levelButtons[level]->runningActionCount() > 0) {
                return true;
            }
        }
        return false;
    }
};

struct Placed {
    int level;
    engine::Vec2 built;
};

TEST_F(LevelSelect, BuildsPageZeroOnScreenAndTheOtherPagesStackedOnTheRight) {
    Level_Screen* levels = start();
    ASSERT_NE(levels, nullptr);
    // The columns stand at 175, 384 and 590. Later pages are built one design width further right,
    // so 175 + 768 = 943 and 590 + 768 = 1358. Levels 11, 21 and 31 therefore share one spot until
    // their page slides in.
    const Placed placed[] = {
        {1, {175, 755}},   {3, {590, 755}},   {5, {384, 555}},  {9, {590, 355}},   {10, {384, 155}},
        {11, {943, 755}},  {13, {1358, 755}}, {17, {943, 355}}, {20, {1152, 155}}, {21, {943, 755}},
        {30, {1152, 155}}, {31, {943, 755}},  {34, {943, 555}}, {35, {1152, 555}},
    };
    for (const Placed& p : placed) {
        const engine::Sprite* button = levels->levelButtons[p.level];
        ASSERT_NE(button, nullptr);
        const std::string number = (p.level < 10 ? "0" : "") + std::to_string(p.level);
        EXPECT_EQ(button->pictureName(), "Level_" + number + ".png");
        EXPECT_EQ(button->name(), "levelButtons[" + std::to_string(p.level) + "]");
        EXPECT_FLOAT_EQ(at(p.level).x, p.built.x) << p.level;
        EXPECT_FLOAT_EQ(at(p.level).y, p.built.y) << p.level;
    }
    // With an empty store only level 1 is open. Full opacity marks an open level and 151 a locked
    // one.
    EXPECT_EQ(levels->levelButtons[1]->opacity(), 255);
    for (int level = 2; level <= Level_Screen::kLevels; ++level) {
        EXPECT_EQ(levels->levelButtons[level]->opacity(), 151) << level;
    }

    EXPECT_EQ(levels->homeButton, node("homeButton"));
    EXPECT_FLOAT_EQ(design(*levels->homeButton).y, 880);
    // The horizontal screen scale multiplies the button's own 0.8, while the height keeps 0.8
    // alone.
    EXPECT_FLOAT_EQ(levels->homeButton->scaleX(), 0.8f * kScaleX);
    EXPECT_FLOAT_EQ(levels->homeButton->scaleY(), 0.8f);
    EXPECT_EQ(levels->nextButton, node("nextButton"));
    EXPECT_FLOAT_EQ(design(*levels->nextButton).x, 607);
    EXPECT_EQ(levels->nextButton->zOrder(), 10);
    EXPECT_EQ(levels->nextButton->opacity(), 255);
    EXPECT_EQ(levels->backButton, node("backButton"));
    EXPECT_FLOAT_EQ(design(*levels->backButton).x, 160);
    // Dimmed because the first page has nothing before it.
    EXPECT_EQ(levels->backButton->opacity(), 100);
    ASSERT_NE(node("background"), nullptr);
    EXPECT_EQ(levels->children().front().get(), node("background"));
}

TEST_F(LevelSelect, ReadsEveryKeyOnceInOrderAndShowsThemAsFields) {
    ReadLog store;
    store.values["Unlock_07"] = 1007;
    // Swaps the settings store for the logging one and leaves the other services as they are. This
    // has to be installed before start(), and the values go straight into the log's own map
    // because start() fills the fixture's store instead.
    auto installed = services.services();
    installed.settings = &store;
    engine::Director::instance().setServices(installed);

    Level_Screen* levels = start();
    ASSERT_NE(levels, nullptr);
    std::vector<std::string> keys;
    // Level 1 has no key to read, so the list begins at 2 and holds 34 keys.
    for (int level = 2; level <= 35; ++level) {
        keys.push_back(progress::unlockKey(level));
    }
    EXPECT_EQ(store.reads, keys);
    tap(175, 755);
    // The tap is decided by the values read at the start, without going back to the store.
    EXPECT_EQ(store.reads.size(), keys.size());

    const std::vector<engine::Field> fields = levels->fields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].name, "pageIndex");
    EXPECT_EQ(std::get<int>(fields[0].value), 0);
    EXPECT_EQ(fields[1].name, "unlockValues");
    const auto& table = std::get<std::vector<std::pair<std::string, int>>>(fields[1].value);
    ASSERT_EQ(table.size(), 34u);
    EXPECT_EQ(table.front(), (std::pair<std::string, int>{"2", 0}));
    // The table begins at level 2, so entry i belongs to level i + 2 and entry 5 to level 7.
    EXPECT_EQ(table[5], (std::pair<std::string, int>{"7", 1007}));
    EXPECT_EQ(table.back(), (std::pair<std::string, int>{"35", 0}));
}

struct UnlockCase {
    const char* what;
    std::map<std::string, int> stored;
    int level;
    bool unlocked;
};

TEST_F(LevelSelect, OnlyTheExactValueUnlocksALevelButton) {
    // The expected number is 1002 for level 2 but 10010 for level 10, so 1010 and 10002 are both
    // refused. Another level's number does not count either, and a level depends on its own key
    // alone: 5 opens while 4 stays locked.
    const UnlockCase cases[] = {
        {"first launch, level 1", {}, 1, true},
        {"first launch, level 2", {}, 2, false},
        {"level 10 with 1010", {{"Unlock_10", 1010}}, 10, false},
        {"level 10 with 10010", {{"Unlock_10", 10010}}, 10, true},
        {"level 2 with 10002", {{"Unlock_02", 10002}}, 2, false},
        {"level 2 with 1002", {{"Unlock_02", 1002}}, 2, true},
        {"level 5 without level 4", {{"Unlock_05", 1005}}, 5, true},
        {"level 4 without its key", {{"Unlock_05", 1005}}, 4, false},
        {"level 8 with level 7's value", {{"Unlock_08", 1007}}, 8, false},
    };
    for (const UnlockCase& c : cases) {
        // Without the reset IMG_CHANGE would still hold the level opened by an earlier case, while
        // a locked case expects 0.
        resetGameGlobals();
        Level_Screen* levels = start(c.stored);
        ASSERT_NE(levels, nullptr);
        EXPECT_EQ(levels->levelButtons[c.level]->opacity(), c.unlocked ? 255 : 151) << c.what;

        // Taken before the tap, because a tap on an open level replaces the running screen that
        // at() looks up.
        const engine::Vec2 slot = at(c.level);
        tap(slot.x, slot.y);
        EXPECT_EQ(IMG_CHANGE, c.unlocked ? c.level : 0) << c.what;
        EXPECT_EQ(effects(), c.unlocked ? kOneClick : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(inTransition(), c.unlocked) << c.what;
        EXPECT_EQ(sceneClass(), c.unlocked ? "Level_1" : "Level_Screen") << c.what;
    }
}

struct GroupCase {
    int level;
    // Number of taps on next that bring the level's page into view.
    int pages;
    const char* scene;
};

TEST_F(LevelSelect, AnUnlockedLevelStartsTheSceneOfItsGroup) {
    const GroupCase cases[] = {
        {10, 0, "Level_1"}, {11, 1, "Level_2"}, {25, 2, "Level_3"}, {35, 3, "Level_4"}};
    for (const GroupCase& c : cases) {
        resetGameGlobals();
        start({{progress::unlockKey(c.level), progress::unlockValue(c.level)}});
        page(c.pages);
        // Turning pages clicks too, three times on the way to level 35, so those sounds are
        // dropped before the tap under test.
        services.audio.calls.clear();
        const engine::Vec2 slot = at(c.level);
        tap(slot.x, slot.y);
        EXPECT_EQ(IMG_CHANGE, c.level);
        EXPECT_EQ(effects(), kOneClick) << c.level;
        EXPECT_TRUE(inTransition());
        EXPECT_EQ(sceneClass(), c.scene) << c.level;
    }
}

TEST_F(LevelSelect, NextSlidesThePagesInAndTheLastOneOnlyPulses) {
    Level_Screen* levels = start();
    ASSERT_NE(levels, nullptr);

    tap(607, 90);
    EXPECT_EQ(levels->pageIndex, 1);
    EXPECT_EQ(effects(), kOneClick);
    EXPECT_EQ(levels->backButton->opacity(), 255);
    runFrames(kSlideFrames / 2);
    // The slide runs evenly, so after 15 of 30 frames a button is halfway: level 11 at (943 + 175)
    // / 2 = 559. Page 0 leaves by one design width, from 175 to -593.
    EXPECT_NEAR(at(11).x, (943 + 175) / 2.0, 1e-3);
    EXPECT_NEAR(at(1).x, (175 - 593) / 2.0, 1e-3);
    // Brings the count to 29 frames, the last one on which input is still paused. The next frame
    // ends both the slide and the pause.
    runFrames(kSlideFrames / 2 - 1);
    EXPECT_TRUE(paused());
    runFrames(1);
    EXPECT_FALSE(paused());
    EXPECT_NEAR(at(11).x, 175, 1e-3);
    EXPECT_NEAR(at(20).x, 384, 1e-3);
    EXPECT_NEAR(at(20).y, 155, 1e-3);
    EXPECT_NEAR(at(1).x, -593, 1e-3);
    EXPECT_NEAR(at(3).x, -178, 1e-3);
    // Pages not yet reached stay where they were built.
    EXPECT_NEAR(at(21).x, 943, 1e-3);
    EXPECT_NEAR(at(31).x, 943, 1e-3);

    page(2);
    EXPECT_EQ(levels->pageIndex, 3);
    EXPECT_EQ(effects().size(), 3u);
    EXPECT_EQ(levels->nextButton->opacity(), 100);
    EXPECT_EQ(levels->backButton->opacity(), 255);
    EXPECT_NEAR(at(35).x, 384, 1e-3);
    EXPECT_NEAR(at(21).x, -593, 1e-3);
    // Still at -593 after two more turns: a page that has left on the left is not pushed any
    // further.
    EXPECT_NEAR(at(11).x, -593, 1e-3);

    runFrames(kSlideFrames);  // let the last pulse end
    tap(607, 90);
    EXPECT_EQ(levels->pageIndex, 3);
    EXPECT_EQ(effects().size(), 3u);
    EXPECT_FALSE(paused());
    EXPECT_FALSE(anyLevelMoving());
    // Exactly one action, the pulse from this tap. The pulse of the previous page turn had to run
    // out first or it would be counted as well.
    EXPECT_EQ(levels->nextButton->runningActionCount(), 1u);
    EXPECT_EQ(levels->nextButton->opacity(), 100);
}

TEST_F(LevelSelect, APageSentRightByBackReturnsFromFurtherInTheSameHalfSecond) {
    Level_Screen* levels = start();
    ASSERT_NE(levels, nullptr);
    page(3);
    page(1, -1);
    EXPECT_EQ(levels->pageIndex, 2);
    EXPECT_EQ(effects().size(), 4u);
    EXPECT_EQ(levels->nextButton->opacity(), 255);
    EXPECT_EQ(levels->backButton->opacity(), 255);
    // Back sends a page 1000 to the right, so level 31 goes from 175 to 1175 and not to the 943 it
    // was built at.
    EXPECT_NEAR(at(31).x, 1175, 1e-3);
    EXPECT_NEAR(at(35).x, 1384, 1e-3);
    EXPECT_NEAR(at(33).x, 1590, 1e-3);
    EXPECT_NEAR(at(21).x, 175, 1e-3);

    tap(607, 90);
    runFrames(kSlideFrames / 2);
    // The way back in is 1000 instead of 768 but takes the same 30 frames, so the page moves
    // faster. Halfway it is at 675.
    EXPECT_NEAR(at(31).x, (1175 + 175) / 2.0, 1e-3);
    runFrames(kSlideFrames / 2);
    EXPECT_NEAR(at(31).x, 175, 1e-3);
    EXPECT_NEAR(at(21).x, -593, 1e-3);
    EXPECT_EQ(levels->pageIndex, 3);

    page(3, -1);
    EXPECT_EQ(levels->pageIndex, 0);
    EXPECT_EQ(levels->backButton->opacity(), 100);
    EXPECT_NEAR(at(1).x, 175, 1e-3);
    EXPECT_NEAR(at(11).x, 1175, 1e-3);
}

TEST_F(LevelSelect, BackOnTheFirstPageSquashesWithoutAClickAndNothingMoves) {
    Level_Screen* levels = start();
    ASSERT_NE(levels, nullptr);
    tap(160, 90);
    EXPECT_EQ(levels->pageIndex, 0);
    EXPECT_TRUE(effects().empty());
    EXPECT_FALSE(paused());
    EXPECT_FALSE(anyLevelMoving());
    // One shape for every 6 frames, 36 frames in all. The fifth repeats the fourth, so the button
    // holds that shape for 6 frames. The horizontal value is multiplied by the screen scale when
    // checked.
    const engine::Vec2 squash[] = {{0.7f, 1}, {1, 0.7f}, {0.7f, 1}, {1, 0.7f}, {1, 0.7f}, {1, 1}};
    for (const engine::Vec2& shape : squash) {
        runFrames(6);
        EXPECT_NEAR(levels->backButton->scaleX(), shape.x * kScaleX, 1e-4);
        EXPECT_NEAR(levels->backButton->scaleY(), shape.y, 1e-4);
    }
    EXPECT_EQ(levels->backButton->runningActionCount(), 0u);
    EXPECT_EQ(levels->backButton->opacity(), 100);
}

TEST_F(LevelSelect, DuringASlideNoTapOrKeyAnswers) {
    // Level 12 is unlocked so that only the pause can keep its tap from starting it.
    Level_Screen* levels = start({{"Unlock_12", 10012}});
    ASSERT_NE(levels, nullptr);
    tap(607, 90);
    runFrames(12);
    tap(607, 90);
    tap(160, 90);
    tap(70, 880);
    // After 12 of 30 frames level 12 is at 1152 - 768 * 12 / 30 = 844.8, so the tap has to aim at
    // the moving button.
    const engine::Vec2 sliding = at(12);
    tap(sliding.x, sliding.y);
    backKey();
    EXPECT_EQ(levels->pageIndex, 1);
    EXPECT_EQ(effects(), kOneClick);
    EXPECT_FALSE(inTransition());
    EXPECT_EQ(IMG_CHANGE, 0);
    // Only the tap that began the slide is logged. The later ones do not even reach the touch log.
    EXPECT_EQ(touchLogs().size(), 1u);

    // Runs the 18 frames that are left, after which next answers again.
    runFrames(kSlideFrames - 12);
    tap(607, 90);
    EXPECT_EQ(levels->pageIndex, 2);
}

struct LeaveCase {
    const char* what;
    int music;
    bool byKey;
    std::vector<std::string> effects;
};

TEST_F(LevelSelect, HomeButtonAndBackKeyReturnHome) {
    const LeaveCase cases[] = {
        {"home button", 1, false, kOneClick},
        {"home button, sound off", 0, false, {}},
        {"back key", 1, true, {}},
    };
    for (const LeaveCase& c : cases) {
        MUSIC = c.music;
        Level_Screen* levels = start();
        ASSERT_NE(levels, nullptr);
        // A key other than back must leave the screen where it is.
        engine::Director::instance().keyReleased(engine::kKeyOther);
        EXPECT_FALSE(inTransition()) << c.what;
        c.byKey ? backKey() : tap(70, 880);
        EXPECT_EQ(effects(), c.effects) << c.what;
        // The button pulses only when it is tapped itself, not when the key does the leaving.
        EXPECT_EQ(levels->homeButton->runningActionCount(), c.byKey ? 0u : 1u) << c.what;
        EXPECT_TRUE(inTransition()) << c.what;
        EXPECT_EQ(sceneClass(), "HelloWorld") << c.what;
        EXPECT_TRUE(services.host.calls.empty()) << c.what;
    }
}

TEST_F(LevelSelect, EveryTouchEndIsLogged) {
    ASSERT_NE(start(), nullptr);
    tap(384, 950);
    tap(384, 755);
    // The log holds screen coordinates: 384 * 0.75 = 288 across, with the height unchanged.
    EXPECT_EQ(touchLogs(), (std::vector<std::string>{"x==>288.000000,y==>950.000000",
                                                     "x==>288.000000,y==>755.000000"}));
}

TEST_F(LevelSelect, MissingPicturesLeaveAWorkingScreen) {
    services.pictures.missing = {"main_bg.png", "home.png", "next.png", "back.png"};
    for (int level = 1; level <= 35; ++level) {
        services.pictures.missing.push_back("Level_" + std::string(level < 10 ? "0" : "") +
                                            std::to_string(level) + ".png");
    }
    Level_Screen* levels = start({{"Unlock_02", 1002}});
    ASSERT_NE(levels, nullptr);
    // A sprite whose picture is missing is not added, so the screen has no children at all.
    EXPECT_TRUE(levels->children().empty());
    EXPECT_EQ(levels->unlockValues[2], 1002);
    // Taps where next, back, home and level 1 would be must do nothing, which leaves the back key
    // as the way out.
    for (const engine::Vec2 p : {engine::Vec2{607, 90}, {160, 90}, {70, 880}, {175, 755}}) {
        tap(p.x, p.y);
    }
    EXPECT_EQ(levels->pageIndex, 0);
    EXPECT_FALSE(inTransition());
    backKey();
    EXPECT_EQ(sceneClass(), "HelloWorld");
}

}  // namespace
