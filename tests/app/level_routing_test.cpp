// Every way into a level builds the same class: a tap on the level select screen, the next button
// of the level before, and --level. The game on its real services and pictures, in-process.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/host/options.h"
#include "app/host/sdl/game_session.h"
#include "app_test_support.h"
#include "engine/director.h"
#include "gameplay/level_scene.h"
#include "menus/level_screen.h"
#include "shell/globals.h"
#include "shell/progress_store.h"
#include "shell/screens.h"

namespace {

constexpr float kFrameHeight = 1024;
/// Frames that see a 0.5 s fade (or a page slide) through.
constexpr int kSettle = 31;

/// The class that plays `level` in the game: groups of ten, the last one of five; "" for none.
std::string groupClass(int level) {
    if (level < 1 || level > 35) {
        return "";
    }
    return "Level_" + std::to_string(level <= 30 ? (level - 1) / 10 + 1 : 4);
}

class LevelRouting : public ::testing::Test {
  protected:
    LevelRouting()
        : sink_(std::fopen("/dev/null", "w"), &std::fclose),
          out_(sink_.get()),
          session_({LASERTAP_ASSETS_DIR, data_.path(), {576, kFrameHeight}, nullptr}, out_) {
        session_.launch(0);
        for (int level = progress::kFirstLockedLevel; level <= progress::kLastLevel; ++level) {
            progress::recordUnlock(level);
        }
    }

    static void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::Director::instance().update(1.0f / 60);
        }
    }
    static engine::Layer* current() {
        engine::Scene* scene = engine::Director::instance().runningScene();
        return scene && !scene->children().empty()
                   ? dynamic_cast<engine::Layer*>(scene->children().front().get())
                   : nullptr;
    }
    /// The running screen's class once the scene change has settled.
    static std::string settledClass() {
        runFrames(kSettle);
        engine::Layer* layer = current();
        return layer ? layer->className() : "";
    }
    static void tap(engine::Vec2 at) {
        const engine::Vec2 pixel{at.x, kFrameHeight - at.y};
        engine::Director::instance().touchBegan(0, pixel);
        engine::Director::instance().touchEnded(0, pixel);
    }

    /// The level select screen's tap on `level`'s button, after paging to it; the class it
    /// opens, or "" when the screen has no button for the level.
    std::string bySelect(int level) {
        session_.launch(0);
        engine::Director::instance().replaceScene(screens::levelSelect(), 0.5f);
        runFrames(kSettle);
        auto* select = dynamic_cast<Level_Screen*>(current());
        if (!select) {
            return "no level select";
        }
        if (level < 1 || level > Level_Screen::kLevels) {
            return "";
        }
        while (select->pageIndex < (level - 1) / 10) {
            tap(select->nextButton->position());
            runFrames(kSettle);
        }
        tap(select->levelButtons[level]->position());
        return IMG_CHANGE == level ? settledClass() : "IMG_CHANGE not set";
    }

    /// The next button of the level before `level`; the class it opens, or "" when the level
    /// before has no scene.
    std::string byNext(int level) {
        session_.launch(level - 1);
        runFrames(kSettle);
        auto* before = dynamic_cast<LevelScene*>(current());
        if (!before) {
            return "";
        }
        before->goNext(nullptr);
        return settledClass();
    }

    /// `--level` on the command line; the class launched, or "" when the option is refused.
    std::string byOption(int level) {
        const app::ParsedOptions parsed = app::parseOptions({"--level", std::to_string(level)});
        if (!parsed.error.empty()) {
            return "";
        }
        session_.launch(parsed.options.level);
        return settledClass();
    }

  private:
    app_test::TempDir data_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> sink_;
    app::EventLines out_;
    app::GameSession session_;
};

TEST_F(LevelRouting, SelectNextAndOptionAgreeOnTheClassOfEveryLevel) {
    for (int level = 0; level <= 36; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string expected = groupClass(level);
        EXPECT_EQ(bySelect(level), expected);
        EXPECT_EQ(byOption(level), expected);
        // Levels 0 and 1 have no level before them; after the last comes the level select.
        if (level >= 2 && level <= 35) {
            EXPECT_EQ(byNext(level), expected);
            EXPECT_EQ(IMG_CHANGE, level);
        }
    }
}

TEST_F(LevelRouting, NextAfterTheLastLevelReturnsToTheLevelSelect) {
    EXPECT_EQ(byNext(36), "Level_Screen");
    EXPECT_EQ(IMG_CHANGE, 35);
}

}  // namespace
