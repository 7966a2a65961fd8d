// The menus with the real pictures: every button is found, the touch areas on screen stay apart
// and inside the visible area, and parked pages lie wholly outside it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/menu_fixture.h"
#include "menus/hello_world.h"
#include "menus/level_screen.h"
#include "platform/sdl/sdl_picture_source.h"
#include "shell/progress_store.h"

namespace {

class MenuAssets : public MenuFixture {
  protected:
    // Members are built before a constructor's body runs, so `pictures` already exists when its
    // address is handed over. The changed set of services is installed before any test builds a
    // scene, so the screens take their pictures from the asset folder.
    MenuAssets() {
        auto installed = services.services();
        installed.pictures = &pictures;
        engine::Director::instance().setServices(installed);
    }

    // The comparisons are strict, so boxes that only share an edge count as apart: one ending at x
    // = 100 and one starting there do not overlap.
    static bool overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() &&
               b.minY() < a.maxY();
    }
    static bool inside(const engine::Rect& r, engine::Size visible) {
        return r.minX() >= 0 && r.maxX() <= visible.width && r.minY() >= 0 &&
               r.maxY() <= visible.height;
    }
    // Only the horizontal position counts, because pages are parked to the left or right. A box
    // that just touches the edge, with maxX() equal to 0, is not yet out of sight.
    static bool outOfSight(const engine::Rect& r, engine::Size visible) {
        return r.maxX() < 0 || r.minX() > visible.width;
    }
    /// No two of `boxes` overlap and all are inside the visible area.
    static void expectApartAndVisible(const std::vector<engine::Rect>& boxes, engine::Size visible,
                                      const std::string& what) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(inside(boxes[i], visible)) << what << " box " << i;
            // Starting at i + 1 tests each pair once and keeps a box from being compared with
            // itself.
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(overlap(boxes[i], boxes[j])) << what << " boxes " << i << ", " << j;
            }
        }
    }

    platform::SdlPictureSource pictures{LASERTAP_ASSETS_DIR};
};

TEST_F(MenuAssets, HomeButtonsAreApartOnScreen) {
    run(HelloWorld::createScene());
    HelloWorld* home = layer<HelloWorld>();
    ASSERT_NE(home, nullptr);
    ASSERT_NE(home->background, nullptr);
    ASSERT_NE(home->title, nullptr);
    ASSERT_NE(home->playButton, nullptr);
    ASSERT_NE(home->soundButton, nullptr);
    ASSERT_TRUE(home->soundButton->setTexture("sound_off.png"));
    // The boxes are read after 1.1 seconds of running rather than straight after set-up, so
    // movement started by the scene has that long to play out.
    runSeconds(1.1);
    expectApartAndVisible({home->playButton->boundingBox(), home->soundButton->boundingBox()},
                          home->visibleSize, "home");
}

TEST_F(MenuAssets, EachPageFitsTheScreenAndTheOthersAreOutOfSight) {
    std::map<std::string, int> all;
    for (int level = 2; level <= 35; ++level) {
        all[progress::unlockKey(level)] = progress::unlockValue(level);
    }
    // The store is filled before the scene is created, so the screen finds the unlock values
    // whenever it reads them during set-up.
    services.store.values = all;
    run(Level_Screen::createScene());
    Level_Screen* levels = layer<Level_Screen>();
    ASSERT_NE(levels, nullptr);
    for (engine::Sprite* sprite :
         {levels->background, levels->homeButton, levels->nextButton, levels->backButton}) {
        ASSERT_NE(sprite, nullptr);
    }
    for (int level = 1; level <= Level_Screen::kLevels; ++level) {
        ASSERT_NE(levels->levelButtons[level], nullptr) << level;
    }

    for (int page = 0; page <= Level_Screen::kLastPage; ++page) {
        if (page > 0) {
            // The tap is in design units and reaches the director as window pixel (455.25, 934).
            // Page 0 is showing at the start, so it needs no tap.
            tap(607, 90);
            runSeconds(0.5);
        }
        ASSERT_EQ(levels->pageIndex, page);
        std::vector<engine::Rect> onScreen{levels->homeButton->boundingBox(),
                                           levels->nextButton->boundingBox(),
                                           levels->backButton->boundingBox()};
        for (int level = 1; level <= Level_Screen::kLevels; ++level) {
            const engine::Rect box = levels->levelButtons[level]->boundingBox();
            // Ten levels share a page, counted from level 1: level 10 gives 9 / 10 = 0 and level
            // 11 gives 10 / 10 = 1.
            if ((level - 1) / 10 == page) {
                onScreen.push_back(box);
            } else {
                EXPECT_TRUE(outOfSight(box, levels->visibleSize))
                    << "page " << page << " level " << level;
            }
        }
        expectApartAndVisible(onScreen, levels->visibleSize, "page " + std::to_string(page));
    }
}

}  // namespace
