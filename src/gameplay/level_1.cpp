/*
 * Defines levels 1-10 as compile-time rows and hands them to the level scene that plays them.
 * kGroup joins the rows with this class's scene factory and the next class's, which chains the
 * groups. In every row here boxTotal times releaseInterval is at least fallDuration, so a box's
 * move is due to end by its next release: level 1 allows 5 * 1.1 = 5.5 seconds for a 5.0 second
 * move, and level 6 just meets it with 6 * 0.5 = 3.0. Keep this when tuning a row, since a release
 * does not stop an earlier move.
 */
#include "gameplay/level_1.h"

#include "gameplay/level_2.h"

namespace {

// clang-format off
constexpr LevelRow kRows[] = {
    {.level = 1, .group = 1, .boxTotal = 5, .createPicture = "L1_Box_01.png",
     .releasePictures = allPictures("L1_Box_01.png"),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 1.1f, .fallDuration = 5.0f},
    {.level = 2, .group = 1, .boxTotal = 7, .createPicture = "L2_Box_01.png",
     .releasePictures = allPictures("L2_Box_01.png"),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.8f, .fallDuration = 5.0f},
    {.level = 3, .group = 1, .boxTotal = 10, .createPicture = "L3_Box_01.png",
     .releasePictures = allPictures("L3_Box_01.png"),
     .startY = -200, .endY = 1224, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.6f, .fallDuration = 5.0f},
    {.level = 4, .group = 1, .boxTotal = 6, .createPicture = "L4_Box_01.png",
     .releasePictures = allPictures("L4_Box_01.png"),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.8f, .fallDuration = 4.0f},
    {.level = 5, .group = 1, .boxTotal = 13, .createPicture = "L5_Box_01.png",
     .releasePictures = allPictures("L5_Box_01.png"),
     .startY = -200, .endY = 1224, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.4f, .fallDuration = 5.0f},
    {.level = 6, .group = 1, .boxTotal = 6, .createPicture = "L6_Box_01.png",
     .releasePictures = boxPictures({"L6_Box_01.png", "L6_Box_01.png", "L6_Box_02.png",
                                     "L6_Box_03.png", "L6_Box_03.png", "L6_Box_03.png"}),
     .startY = -200, .endY = 1224, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.5f, .fallDuration = 3.0f},
    {.level = 7, .group = 1, .boxTotal = 12, .createPicture = "L7_Box_01.png",
     .releasePictures = boxPictures({"L7_Box_01.png", "L7_Box_02.png", "L7_Box_03.png",
                                     "L7_Box_01.png", "L7_Box_02.png", "L7_Box_03.png",
                                     "L7_Box_01.png", "L7_Box_02.png", "L7_Box_03.png",
                                     "L7_Box_01.png", "L7_Box_02.png", "L7_Box_03.png"}),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.5f, .fallDuration = 5.0f},
    {.level = 8, .group = 1, .boxTotal = 2, .createPicture = "L8_Box_01.png",
     .releasePictures = allPictures("L8_Box_01.png"),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 1.0f, .fallDuration = 2.0f},
    {.level = 9, .group = 1, .boxTotal = 8, .createPicture = "L9_Box_01.png",
     .releasePictures = boxPictures({"L9_Box_01.png", "L9_Box_02.png", "L9_Box_03.png",
                                     "L9_Box_04.png", "L9_Box_05.png", "L9_Box_04.png",
                                     "L9_Box_03.png", "L9_Box_02.png"}),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.4f, .fallDuration = 2.5f},
    {.level = 10, .group = 1, .boxTotal = 12, .createPicture = "L10_Box_01.png",
     .releasePictures = oddEvenPictures("L10_Box_01.png", "L10_Box_02.png"),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.3f, .fallDuration = 3.0f},
};
// clang-format on

constexpr LevelGroup kGroup{kRows, &Level_1::createScene, &Level_2::createScene};

}  // namespace

// The base class receives kGroup, a compile-time constant with static storage, so it is ready
// before the first scene is built and outlives them all.
Level_1::Level_1() : LevelScene(kGroup) {}

// The caller owns the returned layer and must test it for null before use.
std::unique_ptr<Level_1> Level_1::create() {
    return engine::createLayer<Level_1>();
}

// kGroup holds this function's address, so a change to its parameters or return type must also fit
// the pointer stored there.
std::unique_ptr<engine::Scene> Level_1::createScene() {
    return engine::createSceneWith<Level_1>();
}

// The span views kRows without copying it, and stays valid because the array lives as long as the
// program. Index 0 is level 1 and index 9 is level 10.
std::span<const LevelRow> Level_1::rows() {
    return kRows;
}
