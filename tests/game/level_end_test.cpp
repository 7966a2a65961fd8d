// The end of a level: the two popups, ad pacing, and where each button and the back key lead.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "game/level_fixture.h"
#include "shell/progress_store.h"

namespace {

using LevelEnd = LevelFixture;

// Selects which ending a case runs; a completed level shows three popup buttons, a failed one two,
// without Next.
enum class End { Complete, Fail };

// Calls the scene's ending method directly, so a test gets the popup at once without playing, and
// the end does not depend on a shot's outcome.
void finish(LevelScene& level, End end) {
    if (end == End::Complete) {
        level.LevelComplete(0);
    } else {
        level.GameOver(0);
    }
}

// Asks the dispatcher about this one node, so a test can tell the layer's own listeners, paused
// under a popup, from those of the popup menu, which must stay live for its buttons to take taps.
bool listenersPaused(const engine::Node* target) {
    return engine::Director::instance().eventDispatcher().isPausedForTarget(target);
}

// Runs both endings through the same checks: the state right after the call, before a frame has
// run, then the overshoot part way through the drop, then the resting places.
TEST_F(LevelEnd, PopupsDropInFromAboveAndPauseTheLayersOwnListeners) {
    struct Button {
        const char* name;
        const char* picture;
        float x, targetY;
    };
    struct Case {
        End end;
        const char* title;
        float titleY;
        std::vector<Button> buttons;
    };
    // Positions are in design units; x is multiplied by kScaleX for the screen while y is used as
    // it is. Buttons are listed in menu order because they are compared with the menu's children
    // by index.
    const Case cases[] = {
        {End::Complete,
         "LevelComplt.png",
         725,
         {{"popupNextButton", "NextBtn.png", 504, 380},
          {"popupRestartButton", "restart.png", 264, 380},
          {"popupHomeButton", "home.png", 384, 520}}},
        {End::Fail,
         "GameOver.png",
         650,
         {{"popupRestartButton", "restart.png", 264, 420},
          {"popupHomeButton", "home.png", 504, 420}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        LevelScene* level = start(7);
        ASSERT_NE(level, nullptr);
        finish(*level, c.end);
        EXPECT_TRUE(listenersPaused(level));

        ASSERT_NE(level->popupBackground, nullptr);
        EXPECT_EQ(level->popupBackground, node("popupBackground"));
        EXPECT_EQ(level->popupBackground->pictureName(), "popup_bg.png");
        EXPECT_EQ(level->popupBackground->zOrder(), 189);
        EXPECT_FLOAT_EQ(level->popupBackground->position().x, 384 * kScaleX);
        EXPECT_FLOAT_EQ(level->popupBackground->position().y, 512);
        EXPECT_FLOAT_EQ(level->popupBackground->scaleX(), kScaleX);

        ASSERT_NE(level->popupTitle, nullptr);
        EXPECT_EQ(level->popupTitle, node("popupTitle"));
        EXPECT_EQ(level->popupTitle->pictureName(), c.title);
        EXPECT_EQ(level->popupTitle->zOrder(), 191);
        EXPECT_FLOAT_EQ(level->popupTitle->position().x, 384 * kScaleX);
        // The screen is 1024 high, so a title at 1536 and buttons at 1444 both start above its top
        // edge. Only y changes during the drop.
        EXPECT_FLOAT_EQ(level->popupTitle->position().y, 1536);
        EXPECT_FLOAT_EQ(level->popupTitle->scaleX(), kScaleX);

        ASSERT_NE(level->popupMenu, nullptr);
        EXPECT_EQ(level->popupMenu, node("popupMenu"));
        EXPECT_EQ(level->popupMenu->zOrder(), 192);
        // The menu itself stays at the origin and unscaled, so the positions of its buttons can be
        // read directly as screen positions.
        EXPECT_FLOAT_EQ(level->popupMenu->position().x, 0);
        EXPECT_FLOAT_EQ(level->popupMenu->position().y, 0);
        EXPECT_FLOAT_EQ(level->popupMenu->scaleX(), 1);
        EXPECT_FALSE(listenersPaused(level->popupMenu));
        ASSERT_EQ(level->popupMenu->children().size(), c.buttons.size());
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            const Button& b = c.buttons[i];
            auto* button = dynamic_cast<engine::MenuItemImage*>(node(b.name));
            ASSERT_NE(button, nullptr) << b.name;
            EXPECT_EQ(level->popupMenu->children()[i].get(), button) << "menu order";
            EXPECT_EQ(button->pictureName(), b.picture);
            EXPECT_FLOAT_EQ(button->position().x, b.x * kScaleX) << b.name;
            EXPECT_FLOAT_EQ(button->position().y, 1444) << b.name;
            EXPECT_FLOAT_EQ(button->scaleX(), 1) << b.name;
        }
        // The Next button's pointer must stay null after a failed level, since that popup has no
        // such button.
        EXPECT_EQ(level->popupNextButton != nullptr, c.end == End::Complete);

        // Back-out easing: the title overshoots its target by about a tenth of its travel.
        runFrames(18);
        // For the completed level the travel is 1536 - 725 = 811, so the title must be below 725 -
        // 64.9 = 660.1 here; for the failed one the bound is 650 - 70.9 = 579.1.
        EXPECT_LT(level->popupTitle->position().y, c.titleY - 0.08f * (1536 - c.titleY));
        runFrames(18);
        EXPECT_FLOAT_EQ(level->popupTitle->position().y, c.titleY);
        for (const Button& b : c.buttons) {
            EXPECT_FLOAT_EQ(node(b.name)->position().x, b.x * kScaleX) << b.name;
            EXPECT_FLOAT_EQ(node(b.name)->position().y, b.targetY) << b.name;
        }
    }
}

// Uses literal screen positions instead of kScaleX, so a change of the scale itself shows up here:
// 264, 384 and 504 at 0.75 give 198, 288 and 378.
TEST_F(LevelEnd, LevelCompleteButtonsRestAtScreenX198And288And378) {
    LevelScene* level = start(2);
    ASSERT_NE(level, nullptr);
    level->LevelComplete(0);
    runFrames(40);
    EXPECT_FLOAT_EQ(level->popupRestartButton->position().x, 198);
    EXPECT_FLOAT_EQ(level->popupHomeButton->position().x, 288);
    EXPECT_FLOAT_EQ(level->popupNextButton->position().x, 378);
}

TEST_F(LevelEnd, APopupStopsTheReleaseTimerAndIgnoresShotsAndTheBackKey) {
    LevelScene* level = start(10);
    ASSERT_NE(level, nullptr);
    tapCentre();
    runUntil(1.0);
    level->GameOver(0);
    // Remembers the release position at the moment the popup opens; two more seconds of frames
    // must leave it unchanged.
    const int next = level->nextBox;
    // Drops the click of the start tap, so the empty list below speaks for the tap and the back
    // key alone.
    services.audio.calls.clear();
    tap(100, 800);
    backKey();
    runUntil(3.0);
    EXPECT_EQ(level->nextBox, next);
    EXPECT_EQ(level->isFiring, 0);
    EXPECT_TRUE(effects().empty());
    EXPECT_FALSE(engine::Director::instance().isInTransition());
    EXPECT_EQ(layer(), level);
}

// The two kinds of popup count separately. Completed levels take LOAD_ADD from 1 back to 0 at
// their second popup, and failed ones do the same with LOAD_ADD1, so a popup of one kind must not
// advance the other's counter.
TEST_F(LevelEnd, AnAdIsAskedForAtEverySecondPopupOfEachKind) {
    struct Step {
        End end;
        bool ad;
        int loadAdd, loadAdd1;
    };
    const Step steps[] = {
        {End::Complete, false, 1, 0}, {End::Fail, false, 1, 1},     {End::Complete, true, 0, 1},
        {End::Fail, true, 0, 0},      {End::Complete, false, 1, 0}, {End::Complete, true, 0, 0},
    };
    int level = 1;
    // The levels run 5, 10, 15, 20, 25, 30, which reaches all four level classes, so a counter
    // kept per scene or per class would fail the later steps.
    for (const Step& s : steps) {
        SCOPED_TRACE("popup " + std::to_string(level));
        // A different level each time: the counters outlive scenes and levels.
        LevelScene* scene = start(level * 5);
        ASSERT_NE(scene, nullptr);
        // Cleared after the scene is built, so the comparison covers just what the popup asks of
        // the host.
        services.host.calls.clear();
        finish(*scene, s.end);
        EXPECT_EQ(services.host.calls,
                  s.ad ? std::vector<std::string>{"showInterstitial"} : std::vector<std::string>{});
        EXPECT_EQ(LOAD_ADD, s.loadAdd);
        EXPECT_EQ(LOAD_ADD1, s.loadAdd1);
        ASSERT_NE(scene->popupTitle, nullptr) << "the popup follows the ad";
        ++level;
    }
}

/// Records, for each write, how many log lines had been written before it.
class OrderedStore : public testing_support::MemoryStore {
  public:
    // Keeps a reference, so the log must outlive the store; here the log belongs to the fixture's
    // services and the store is local to the test.
    explicit OrderedStore(const testing_support::RecordingLog& log) : log_(log) {}
    // Notes the log's length before passing the write on. The length serves as a clock: a line at
    // index i was logged before this write exactly when the noted length is greater than i.
    void setIntegerForKey(const std::string& key, int value) override {
        logLinesAtWrite.push_back(log_.lines.size());
        MemoryStore::setIntegerForKey(key, value);
    }
    // Runs parallel to the writes of the base store, so a test clears both together.
    std::vector<std::size_t> logLinesAtWrite;

  private:
    const testing_support::RecordingLog& log_;
};

// Finishes levels on both sides of each class boundary and taps Next. The same unlock is written
// twice, by the popup and by the button, and the log length shows that the second write follows
// the building of the next scene.
TEST_F(LevelEnd, ThePopupRecordsTheUnlockAndNextRecordsItAgainAfterBuildingTheNextLevel) {
    struct Case {
        int level;
        const char* scene;
        std::optional<std::string> write;
    };
    // The key pads the level to two digits, while the value is 100 followed by the unpadded
    // number: 1002 for level 2, 10010 for level 10. Level 35 has no successor, so it writes
    // nothing and leads to the level select.
    const Case cases[] = {
        {1, "Level_1", "Unlock_02 1002"},   {9, "Level_1", "Unlock_10 10010"},
        {10, "Level_2", "Unlock_11 10011"}, {19, "Level_2", "Unlock_20 10020"},
        {20, "Level_3", "Unlock_21 10021"}, {29, "Level_3", "Unlock_30 10030"},
        {30, "Level_4", "Unlock_31 10031"}, {34, "Level_4", "Unlock_35 10035"},
        {35, "Level_Screen", std::nullopt},
    };
    OrderedStore store(services.log);
    engine::Services withStore = services.services();
    withStore.settings = &store;
    engine::Director::instance().setServices(withStore);
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        store.writes.clear();
        store.logLinesAtWrite.clear();

        LevelScene* level = start(c.level);
        ASSERT_NE(level, nullptr);
        level->LevelComplete(0);
        EXPECT_EQ(store.writes,
                  c.write ? std::vector<std::string>{*c.write} : std::vector<std::string>{});
        // Lets the buttons come to rest first; a tap at the resting place of Next would miss while
        // they are still dropping.
        runFrames(40);
        store.writes.clear();
        store.logLinesAtWrite.clear();
        services.audio.calls.clear();
        // Empties the log so that the indices below count from the tap, and lines from building
        // the current level cannot be matched.
        services.log.lines.clear();
        tap(504, 380);

        EXPECT_EQ(effects(), std::vector<std::string>{"Click.mp3"});
        EXPECT_TRUE(engine::Director::instance().isInTransition());
        // IMG_CHANGE already holds the next level while the transition is running, because the
        // scene is built in the tap itself. After level 35 it stays at 35.
        const int next = c.write ? c.level + 1 : c.level;
        EXPECT_EQ(IMG_CHANGE, next);
        if (c.write) {
            EXPECT_EQ(store.writes, std::vector<std::string>{*c.write});
            const auto built = std::find(services.log.lines.begin(), services.log.lines.end(),
                                         "Level is... : " + std::to_string(next));
            ASSERT_NE(built, services.log.lines.end());
            ASSERT_EQ(store.logLinesAtWrite.size(), 1u);
            // If the line of the new level is at index 0, the write must have seen at least one
            // line.
            EXPECT_GT(store.logLinesAtWrite[0],
                      static_cast<std::size_t>(built - services.log.lines.begin()))
                << "the next scene is built before the write";
        } else {
            EXPECT_TRUE(store.writes.empty());
        }
        runFrames(40);
        EXPECT_FALSE(engine::Director::instance().isInTransition());
        EXPECT_EQ(sceneClass(), c.scene);
        // After level 35 the level select is showing, so there is no level layer to look into.
        if (LevelScene* built = layer()) {
            auto* label = dynamic_cast<engine::Label*>(node("levelNumberLabel"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->string(), std::to_string(next));
            EXPECT_FALSE(built->isStarted);
        }
    }
    // Puts the fixture's own services back, because the director still points at the local store,
    // which ends with this test.
    engine::Director::instance().setServices(services.services());
}

// Reaches the popup through a real missed shot, so the old scene has a running timer, a shot and a
// popup behind it, none of which may carry over.
TEST_F(LevelEnd, RestartRebuildsTheSameLevelFromScratch) {
    LevelScene* level = start(4);
    ASSERT_NE(level, nullptr);
    tapCentre();
    runUntil(1.0);
    tapCentre();  // a miss
    runUntil(1.6);
    ASSERT_NE(level->popupRestartButton, nullptr);
    services.audio.calls.clear();
    tap(264, 420);
    EXPECT_EQ(effects(), std::vector<std::string>{"Click.mp3"});
    // The button resumes the old layer's listeners at once, before the transition has run. After
    // the following frames the test looks just at the new layer.
    EXPECT_FALSE(listenersPaused(level));
    runFrames(40);

    LevelScene* again = layer();
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->className(), "Level_1");
    EXPECT_EQ(IMG_CHANGE, 4);
    // The game-over count belongs to the session, not the scene: the one popup shown so far is
    // still counted after the rebuild.
    EXPECT_EQ(LOAD_ADD1, 1);
    EXPECT_FALSE(again->isStarted);
    EXPECT_EQ(again->isFiring, 0);
    EXPECT_EQ(again->hitCount, 0);
    EXPECT_EQ(again->nextBox, 0);
    EXPECT_EQ(again->boxTotal, 6);
    EXPECT_TRUE(again->tapToPlay->isVisible());
    EXPECT_EQ(again->popupTitle, nullptr);
    EXPECT_FALSE(listenersPaused(again));
    // A lost level unlocks nothing, and restarting it writes nothing either.
    EXPECT_TRUE(services.store.writes.empty());
    // The new scene plays.
    tapCentre();
    // The list was cleared before the restart tap, so the two clicks are that tap and the new
    // scene's start tap.
    EXPECT_EQ(effects(), (std::vector<std::string>{"Click.mp3", "Click.mp3"}));
}

// Building a scene overwrites IMG_CHANGE. The buttons must therefore work from the number their
// own scene was built with: with 12 set meanwhile, Restart on level 4 still gives 4 and Next gives
// 5.
TEST_F(LevelEnd, RestartAndNextBuildFromTheScenesOwnLevelWhateverWasSetUpSince) {
    struct Case {
        const char* button;
        float x, y;
        int built;
    };
    const Case cases[] = {{"restart", 264, 380, 4}, {"next", 504, 380, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        LevelScene* level = start(4);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(IMG_CHANGE, 4);
        level->LevelComplete(0);
        runFrames(40);
        // A level set up meanwhile, and dropped, is the level being played for the moment.
        ASSERT_NE(createLevelScene(12), nullptr);
        EXPECT_EQ(IMG_CHANGE, 12);

        tap(c.x, c.y);
        runFrames(40);
        EXPECT_EQ(sceneClass(), "Level_1");
        EXPECT_EQ(IMG_CHANGE, c.built);
        ASSERT_NE(layer(), nullptr);
        // Checks the row that was used as well as the label, so a scene with the right number but
        // another level's boxes would fail.
        EXPECT_EQ(layer()->boxTotal, findRow(kLevelTable, c.built)->boxTotal);
        auto* label = dynamic_cast<engine::Label*>(node("levelNumberLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), std::to_string(c.built));
    }
}

TEST_F(LevelEnd, HomeAndRestartAfterAWinKeepTheUnlockRecordedByThePopup) {
    struct Case {
        const char* button;
        float x, y;
        const char* scene;
    };
    const Case cases[] = {{"home", 384, 520, "HelloWorld"}, {"restart", 264, 380, "Level_1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        LevelScene* level = start(3);
        ASSERT_NE(level, nullptr);
        // Removes what the previous case wrote, so the single entry expected below comes from this
        // popup, and a second write by the button would show.
        services.store.writes.clear();
        level->LevelComplete(0);
        runFrames(40);
        services.audio.calls.clear();
        tap(c.x, c.y);
        EXPECT_EQ(effects(), std::vector<std::string>{"Click.mp3"});
        EXPECT_FALSE(listenersPaused(level));
        runFrames(40);
        EXPECT_EQ(sceneClass(), c.scene);
        // Neither button moves on to the unlocked level; the current one remains 3.
        EXPECT_EQ(IMG_CHANGE, 3);
        EXPECT_EQ(services.store.writes, std::vector<std::string>{"Unlock_04 1004"});
        // Reads the value back through the progress functions, so the stored 1004 must also be
        // accepted as an unlock of level 4.
        EXPECT_TRUE(progress::isUnlocked(4, progress::readUnlock(4)));
    }
}

TEST_F(LevelEnd, TheBackKeyOpensTheLevelSelectBeforeAndDuringPlay) {
    for (bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "during play" : "before the start tap");
        ASSERT_NE(start(12), nullptr);
        if (playing) {
            tapCentre();
            runUntil(1.0);
        }
        services.audio.calls.clear();
        // Sends another key first, to show that the transition below is caused by the back key and
        // not by just any key release.
        engine::Director::instance().keyReleased(engine::kKeyOther);
        EXPECT_FALSE(engine::Director::instance().isInTransition()) << "other keys are ignored";
        backKey();
        EXPECT_TRUE(engine::Director::instance().isInTransition());
        // Unlike the popup buttons, the back key leaves without a sound.
        EXPECT_TRUE(effects().empty()) << "no click";
        runFrames(40);
        EXPECT_EQ(sceneClass(), "Level_Screen");
        EXPECT_EQ(IMG_CHANGE, 12);
    }
}

}  // namespace
