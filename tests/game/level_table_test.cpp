// A level scene plays whatever table it is given: a row added to a table is a level, with no
// other code.

#include <gtest/gtest.h>

#include <vector>

#include "engine/label.h"
#include "engine/sprite.h"
#include "game/level_fixture.h"

namespace {

using LevelTable = LevelFixture;

/// The game's table and a level 36 in group 4: one box on the right lane, released every 2.5 s
/// and rising through the line 1 s after its release.
std::vector<LevelRow> tableWithLevel36() {
    std::vector<LevelRow> table(kLevelTable.begin(), kLevelTable.end());
    table.push_back({.level = 36,
                     .group = 4,
                     .boxTotal = 1,
                     .createPicture = "L36_Box_01.png",
                     .releasePictures = allPictures("L36_Box_02.png"),
                     .startY = -200,
                     .endY = 1224,
                     .laneX = 384,
                     .laneOffsets = sideLanes({100}),
                     .releaseInterval = 2.5f,
                     .fallDuration = 2.0f});
    return table;
}

TEST_F(LevelTable, ARowAddedToTheTableIsPlayedAndItsNextReturnsToTheLevelSelect) {
    const std::vector<LevelRow> table = tableWithLevel36();
    LevelScene* level35 = start(35, table);
    ASSERT_NE(level35, nullptr);
    level35->LevelComplete(0);
    runFrames(40);
    tap(504, 380);  // next
    runFrames(40);

    ASSERT_EQ(sceneClass(), "Level_4");
    EXPECT_EQ(IMG_CHANGE, 36);
    LevelScene* level36 = layer();
    ASSERT_NE(level36, nullptr);
    EXPECT_EQ(level36->boxTotal, 1);
    EXPECT_EQ(level36->releaseInterval, 2.5f);
    auto* number = dynamic_cast<engine::Label*>(node("levelNumberLabel"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->string(), "36");
    ASSERT_NE(level36->boxes[1], nullptr);
    EXPECT_EQ(level36->boxes[1]->pictureName(), "L36_Box_01.png");

    tapCentre();
    runFrames(150);  // the first release
    EXPECT_EQ(level36->boxes[1]->pictureName(), "L36_Box_02.png");
    EXPECT_FLOAT_EQ(level36->boxes[1]->position().x, 484 * kScaleX);
    runFrames(60);  // the box crosses the line
    tapCentre();
    EXPECT_EQ(level36->boxHit[1], 1);
    runFrames(10);
    ASSERT_NE(level36->popupTitle, nullptr);
    EXPECT_EQ(level36->popupTitle->pictureName(), "LevelComplt.png");

    runFrames(40);
    tap(504, 380);  // next, after the table's last row
    runFrames(40);
    EXPECT_EQ(sceneClass(), "Level_Screen");
    EXPECT_EQ(IMG_CHANGE, 36);
}

}  // namespace
