/*
 * Supplies levels 21-30, where boxes begin to leave the lane's centre at x 384. An offset pair
 * holds the start and the end: in level 29 odd boxes go from 434 to 334 and even boxes from 334 to
 * 434, so their paths cross, while level 26 keeps odd boxes at 334 and even ones at 434. The
 * sideLanes lists of levels 28 and 30 carry one number per box, 13 and 10; a missing number would
 * be zero and put that box back at 384, as empty braces do for a whole row.
 */
#include "gameplay/level_3.h"

#include "gameplay/level_4.h"

namespace {

// clang-format off
constexpr LevelRow kRows[] = {
    {.level = 21, .group = 3, .boxTotal = 12, .createPicture = "L21_Box_01.png",
     .releasePictures = allPictures("L21_Box_01.png"),
     .startY = 1124, .endY = -100, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.35f, .fallDuration = 4.0f},
    {.level = 22, .group = 3, .boxTotal = 8, .createPicture = "L22_Box_01.png",
     .releasePictures = allPictures("L22_Box_01.png"),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.35f, .fallDuration = 2.0f},
    {.level = 23, .group = 3, .boxTotal = 6, .createPicture = "L23_Box_01.png",
     .releasePictures = allPictures("L23_Box_01.png"),
     .startY = 0, .endY = 1024, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.6f, .fallDuration = 3.5f},
    {.level = 24, .group = 3, .boxTotal = 5, .createPicture = "L24_Box_01.png",
     .releasePictures = firstPictures(4, "L24_Box_01.png", "L24_Box_02.png"),
     .startY = -100, .endY = 1124, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.65f, .fallDuration = 3.0f},
    {.level = 25, .group = 3, .boxTotal = 4, .createPicture = "L25_Box_01.png",
     .releasePictures = allPictures("L25_Box_01.png"),
     .startY = -20, .endY = 1044, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.65f, .fallDuration = 2.5f},
    {.level = 26, .group = 3, .boxTotal = 8, .createPicture = "L26_Box_01.png",
     .releasePictures = allPictures("L26_Box_01.png"),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = oddEvenOffsets({-50, -50}, {50, 50}),
     .releaseInterval = 0.4f, .fallDuration = 2.5f},
    {.level = 27, .group = 3, .boxTotal = 10, .createPicture = "L27_Box_01.png",
     .releasePictures = allPictures("L27_Box_01.png"),
     .startY = -200, .endY = 1224, .laneX = 384,
     .laneOffsets = oddEvenOffsets({50, 50}, {-50, -50}),
     .releaseInterval = 0.3f, .fallDuration = 2.5f},
    {.level = 28, .group = 3, .boxTotal = 13, .createPicture = "L28_Box_01.png",
     .releasePictures = allPictures("L28_Box_01.png"),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = sideLanes({50, 50, -50, -50, 50, 50, -50, -50, 50, -50, 50, -50, -50}),
     .releaseInterval = 0.3f, .fallDuration = 3.0f},
    {.level = 29, .group = 3, .boxTotal = 12, .createPicture = "L29_Box_01.png",
     .releasePictures = oddEvenPictures("L29_Box_01.png", "L29_Box_02.png"),
     .startY = -200, .endY = 1224, .laneX = 384,
     .laneOffsets = oddEvenOffsets({50, -50}, {-50, 50}),
     .releaseInterval = 0.25f, .fallDuration = 2.5f},
    {.level = 30, .group = 3, .boxTotal = 10, .createPicture = "L30_Box_01.png",
     .releasePictures = oddEvenPictures("L30_Box_01.png", "L30_Box_02.png"),
     .startY = -100, .endY = 1124, .laneX = 384,
     .laneOffsets = sideLanes({-100, 100, 100, -100, -100, 100, 100, -100, -100, 100}),
     .releaseInterval = 0.25f, .fallDuration = 2.5f},
};
// clang-format on

constexpr LevelGroup kGroup{kRows, &Level_3::createScene, &Level_4::createScene};

}  // namespace

// The base class gets the whole group here, not one level; kGroup is constant, so every instance
// shares the same rows.
Level_3::Level_3() : LevelScene(kGroup) {}

// A null result means there is no layer to show, so check it before adding it to anything.
std::unique_ptr<Level_3> Level_3::create() {
    return engine::createLayer<Level_3>();
}

// Its address stands in two tables, as the own scene of group 3 and as the next scene of group 2.
std::unique_ptr<engine::Scene> Level_3::createScene() {
    return engine::createSceneWith<Level_3>();
}

// Returns a view of constant data, so callers may keep it or pointers into it; level 21 is at
// index 0 and level 30 at index 9.
std::span<const LevelRow> Level_3::rows() {
    return kRows;
}
