#pragma once

#include <array>
#include <span>

// One row of the level definition per level. Every level releases its boxes in box order and
// wraps to box 1, judges them in box order (first overlap wins) and is complete when all of its
// boxes are hit, so those columns are not stored.

/// The largest box count of any level.
inline constexpr int kMaxBoxes = 20;

/// Design units added to the lane's x: at the release and at the move's target.
struct LaneOffset {
    int start = 0;
    int end = 0;
};

using BoxPictures = std::array<const char*, kMaxBoxes>;
using BoxOffsets = std::array<LaneOffset, kMaxBoxes>;

struct LevelRow {
    /// Global level number 1-35, the value of IMG_CHANGE.
    int level;
    /// Level group 1-4.
    int group;
    /// Boxes numbered 1..boxTotal.
    int boxTotal;
    /// Picture every box gets when the scene is built.
    const char* createPicture;
    /// Picture box k gets at each of its releases; index k - 1.
    BoxPictures releasePictures;
    /// Design y of the start and the end of every move.
    int startY;
    int endY;
    /// Design x of the lane.
    int laneX;
    /// Lane offsets of box k; index k - 1.
    BoxOffsets laneOffsets;
    /// Seconds between release ticks.
    float releaseInterval;
    /// Seconds of one move from startY to endY.
    float fallDuration;

    const char* releasePicture(int box) const { return releasePictures[box - 1]; }
    LaneOffset laneOffset(int box) const { return laneOffsets[box - 1]; }
};

/// The row of `level` among `rows`; null when the level is not one of them.
const LevelRow* findRow(std::span<const LevelRow> rows, int level);
