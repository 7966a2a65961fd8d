/*
 * Supplies levels 11-20 as constant rows, with scene factories for this group and the next. Level
 * 18 has the most boxes: its 20 fill the per-box columns up to kMaxBoxes, so one more would need a
 * larger limit. Its move covers 1125 units in 7 seconds, which puts releases 0.4 seconds apart
 * about 64 units from each other. Level 16 gives boxes 1-5 one picture and boxes 6-8 the other.
 * Level 17 lists a picture for each of its 12 boxes; a shorter list would leave null pictures for
 * the last ones.
 */
#include "gameplay/level_2.h"

#include "gameplay/level_3.h"

namespace {

// clang-format off
constexpr LevelRow kRows[] = {
    {.level = 11, .group = 2, .boxTotal = 10, .createPicture = "L11_Box_01.png",
     .releasePictures = oddEvenPictures("L11_Box_01.png", "L11_Box_02.png"),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.3f, .fallDuration = 3.0f},
    {.level = 12, .group = 2, .boxTotal = 6, .createPicture = "L12_Box_01.png",
     .releasePictures = allPictures("L12_Box_01.png"),
     .startY = -200, .endY = 1224, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.35f, .fallDuration = 2.0f},
    {.level = 13, .group = 2, .boxTotal = 10, .createPicture = "L13_Box_01.png",
     .releasePictures = allPictures("L13_Box_01.png"),
     .startY = -200, .endY = 1224, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.7f, .fallDuration = 7.0f},
    {.level = 14, .group = 2, .boxTotal = 8, .createPicture = "L14_Box_01.png",
     .releasePictures = oddEvenPictures("L14_Box_01.png", "L14_Box_02.png"),
     .startY = -200, .endY = 1224, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.6f, .fallDuration = 4.5f},
    {.level = 15, .group = 2, .boxTotal = 8, .createPicture = "L15_Box_01.png",
     .releasePictures = allPictures("L15_Box_01.png"),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.3f, .fallDuration = 2.0f},
    {.level = 16, .group = 2, .boxTotal = 8, .createPicture = "L16_Box_01.png",
     .releasePictures = firstPictures(5, "L16_Box_01.png", "L16_Box_02.png"),
     .startY = -200, .endY = 1224, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.8f, .fallDuration = 5.0f},
    {.level = 17, .group = 2, .boxTotal = 12, .createPicture = "L17_Box_01.png",
     .releasePictures = boxPictures({"L17_Box_03.png", "L17_Box_01.png", "L17_Box_03.png",
                                     "L17_Box_02.png", "L17_Box_03.png", "L17_Box_03.png",
                                     "L17_Box_02.png", "L17_Box_03.png", "L17_Box_01.png",
                                     "L17_Box_03.png", "L17_Box_03.png", "L17_Box_03.png"}),
     .startY = 1224, .endY = -200, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.55f, .fallDuration = 6.5f},
    {.level = 18, .group = 2, .boxTotal = 20, .createPicture = "L18_Box_01.png",
     .releasePictures = allPictures("L18_Box_01.png"),
     .startY = 1075, .endY = -50, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.4f, .fallDuration = 7.0f},
    {.level = 19, .group = 2, .boxTotal = 7, .createPicture = "L19_Box_01.png",
     .releasePictures = allPictures("L19_Box_01.png"),
     .startY = -200, .endY = 1224, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.3f, .fallDuration = 2.0f},
    {.level = 20, .group = 2, .boxTotal = 10, .createPicture = "L20_Box_01.png",
     .releasePictures = oddEvenPictures("L20_Box_01.png", "L20_Box_02.png"),
     .startY = -200, .endY = 1224, .laneX = 384,
     .laneOffsets = {},
     .releaseInterval = 0.5f, .fallDuration = 4.0f},
};
// clang-format on

constexpr LevelGroup kGroup{kRows, &Level_2::createScene, &Level_3::createScene};

}  // namespace

// The rows reach the base class through kGroup, so changing a level means editing the table and
// not this class.
Level_2::Level_2() : LevelScene(kGroup) {}

// Yields only the layer, owned by the caller; createScene wraps such a layer in a scene.
std::unique_ptr<Level_2> Level_2::create() {
    return engine::createLayer<Level_2>();
}

// Group 1's kGroup also stores this address, as its next group, so the signature is shared by both
// tables.
std::unique_ptr<engine::Scene> Level_2::createScene() {
    return engine::createSceneWith<Level_2>();
}

// The position of a level is its number minus 11, so level 15 is at index 4; inserting or
// reordering rows would break that.
std::span<const LevelRow> Level_2::rows() {
    return kRows;
}
