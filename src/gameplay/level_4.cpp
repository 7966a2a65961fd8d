/*
 * Supplies levels 31-35 and ends the chain of groups: kGroup has a null pointer where the earlier
 * groups name their successor. Level 33 varies pictures and lanes by the same odd-even rule, so
 * odd boxes show the first picture at x 434 and even boxes the second at 334. Its 8 boxes at 0.25
 * seconds take exactly the 2.0 seconds of one move, which leaves no slack for a shorter interval.
 */
#include "gameplay/level_4.h"

namespace {

// clang-format off
constexpr LevelRow kRows[] = {
    {.level = 31, .group = 4, .boxTotal = 10, .createPicture = "L31_Box_01.png",
     .releasePictures = allPictures("L31_Box_01.png"),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = oddEvenOffsets({50, 50}, {-50, -50}),
     .releaseInterval = 0.35f, .fallDuration = 2.0f},
    {.level = 32, .group = 4, .boxTotal = 10, .createPicture = "L32_Box_01.png",
     .releasePictures = allPictures("L32_Box_01.png"),
     .startY = 0, .endY = 1024, .laneX = 384,
     .laneOffsets = oddEvenOffsets({100, 100}, {-100, -100}),
     .releaseInterval = 0.7f, .fallDuration = 7.0f},
    {.level = 33, .group = 4, .boxTotal = 8, .createPicture = "L33_Box_01.png",
     .releasePictures = oddEvenPictures("L33_Box_01.png", "L33_Box_02.png"),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = oddEvenOffsets({50, 50}, {-50, -50}),
     .releaseInterval = 0.25f, .fallDuration = 2.0f},
    {.level = 34, .group = 4, .boxTotal = 8, .createPicture = "L34_Box_01.png",
     .releasePictures = allPictures("L34_Box_01.png"),
     .startY = -200, .endY = 1224, .laneX = 384,
     .laneOffsets = oddEvenOffsets({50, 50}, {-50, -50}),
     .releaseInterval = 0.3f, .fallDuration = 2.0f},
    {.level = 35, .group = 4, .boxTotal = 12, .createPicture = "L35_Box_01.png",
     .releasePictures = boxPictures({"L35_Box_03.png", "L35_Box_01.png", "L35_Box_03.png",
                                     "L35_Box_02.png", "L35_Box_03.png", "L35_Box_03.png",
                                     "L35_Box_02.png", "L35_Box_03.png", "L35_Box_01.png",
                                     "L35_Box_03.png", "L35_Box_03.png", "L35_Box_03.png"}),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.25f, .fallDuration = 2.5f},
};
// clang-format on

constexpr LevelGroup kGroup{kRows, &Level_4::createScene, nullptr};

}  // namespace

// Shares the constant kGroup with every instance, including its null next-scene pointer.
Level_4::Level_4() : LevelScene(kGroup) {}

// Ownership goes to the caller, who must handle null.
std::unique_ptr<Level_4> Level_4::create() {
    return engine::createLayer<Level_4>();
}

// Group 3's kGroup names this function as its next scene.
std::unique_ptr<engine::Scene> Level_4::createScene() {
    return engine::createSceneWith<Level_4>();
}

// Views five rows, level 31 at index 0 and level 35 at index 4.
std::span<const LevelRow> Level_4::rows() {
    return kRows;
}
