// The levels with the real pictures: every level can be won by shooting each box as it reaches
// the line, and the popup buttons lie apart and on screen.

#include <gtest/gtest.h>

#include "engine/menu.h"
#include "game/level_fixture.h"
#include "platform/sdl/sdl_picture_source.h"

namespace {

class LevelAssets : public LevelFixture {
  protected:
    LevelAssets() {
        auto installed = services.services();
        installed.pictures = &pictures;
        engine::Director::instance().setServices(installed);
    }

    /// The box a shot would take now: the first in box order overlapping the hit zone, or 0.
    static int boxInZone(const LevelScene& level) {
        const engine::Rect zone = level.hitLine->boundingBox();
        for (int k = 1; k <= level.boxTotal; ++k) {
            if (zone.intersectsRect(level.boxes[k]->boundingBox())) {
                return k;
            }
        }
        return 0;
    }

    platform::SdlPictureSource pictures{LASERTAP_ASSETS_DIR};
};

TEST_F(LevelAssets, EveryLevelIsWonByShootingEachBoxOnTheLine) {
    constexpr int kMaxFrames = 120 * 60;
    for (int levelNumber = 1; levelNumber <= 35; ++levelNumber) {
        SCOPED_TRACE("level " + std::to_string(levelNumber));
        LevelScene* level = start(levelNumber);
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->hitLine, nullptr);
        for (int k = 1; k <= level->boxTotal; ++k) {
            ASSERT_NE(level->boxes[k], nullptr) << "box " << k;
        }
        tapCentre();
        int frames = 0;
        while (!level->popupTitle && frames < kMaxFrames) {
            const int box = level->isStarted && level->isFiring == 0 ? boxInZone(*level) : 0;
            if (box != 0 && level->boxHit[box] == 0) {
                tapCentre();
            }
            runFrames(1);
            ++frames;
        }
        ASSERT_NE(level->popupTitle, nullptr) << "not won in " << kMaxFrames / 60 << " s";
        EXPECT_EQ(level->popupTitle->pictureName(), "LevelComplt.png");
        EXPECT_EQ(level->hitCount, level->boxTotal);
    }
}

// Level 18's stream is dense enough that two boxes in a row touch the line together for a moment;
// a shot then takes the lower-numbered one and leaves the other in play.
TEST_F(LevelAssets, Level18LetsTwoBoxesShareTheLineAndTheShotTakesTheLowerOne) {
    LevelScene* level = start(18);
    ASSERT_NE(level, nullptr);
    tapCentre();
    const engine::Rect zone = level->hitLine->boundingBox();
    auto inZone = [&](int k) { return zone.intersectsRect(level->boxes[k]->boundingBox()); };
    for (int frame = 0; frame < 10 * 60 && !(inZone(1) && inZone(2)); ++frame) {
        runFrames(1);
    }
    ASSERT_TRUE(inZone(1) && inZone(2)) << "boxes 1 and 2 never share the line";
    tapCentre();
    EXPECT_EQ(level->boxHit[1], 1);
    EXPECT_EQ(level->boxHit[2], 0);
    EXPECT_TRUE(level->boxes[2]->isVisible());
    EXPECT_EQ(level->popupTitle, nullptr);
}

TEST_F(LevelAssets, PopupButtonsLieApartOnScreen) {
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "level complete" : "game over");
        LevelScene* level = start(1);
        ASSERT_NE(level, nullptr);
        complete ? level->LevelComplete(0) : level->GameOver(0);
        runFrames(40);
        ASSERT_NE(level->popupMenu, nullptr);
        std::vector<engine::Rect> boxes;
        for (const auto& button : level->popupMenu->children()) {
            boxes.push_back(button->boundingBox());
        }
        ASSERT_EQ(boxes.size(), complete ? 3u : 2u);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_GE(boxes[i].minX(), 0);
            EXPECT_LE(boxes[i].maxX(), level->visibleSize.width);
            EXPECT_GE(boxes[i].minY(), 0);
            EXPECT_LE(boxes[i].maxY(), level->visibleSize.height);
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(boxes[i].intersectsRect(boxes[j])) << "buttons " << i << ", " << j;
            }
        }
    }
}

}  // namespace
