#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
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

// Builders for the rows' per-box columns.

/// Every box the same picture.
constexpr BoxPictures allPictures(const char* picture) {
    BoxPictures pictures{};
    pictures.fill(picture);
    return pictures;
}

/// Odd-numbered boxes one picture, even-numbered boxes another.
constexpr BoxPictures oddEvenPictures(const char* odd, const char* even) {
    BoxPictures pictures{};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        pictures[i] = i % 2 == 0 ? odd : even;
    }
    return pictures;
}

/// Boxes 1..`count` one picture, the boxes after them another.
constexpr BoxPictures firstPictures(int count, const char* first, const char* rest) {
    BoxPictures pictures{};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        pictures[i] = static_cast<int>(i) < count ? first : rest;
    }
    return pictures;
}

/// One picture per box, box 1 first.
constexpr BoxPictures boxPictures(std::initializer_list<const char*> list) {
    BoxPictures pictures{};
    std::size_t i = 0;
    for (const char* picture : list) {
        pictures[i++] = picture;
    }
    return pictures;
}

/// Odd-numbered boxes one pair of offsets, even-numbered boxes another.
constexpr BoxOffsets oddEvenOffsets(LaneOffset odd, LaneOffset even) {
    BoxOffsets offsets{};
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        offsets[i] = i % 2 == 0 ? odd : even;
    }
    return offsets;
}

/// One offset per box, box 1 first, the same at the start and the end of the move.
constexpr BoxOffsets sideLanes(std::initializer_list<int> list) {
    BoxOffsets offsets{};
    std::size_t i = 0;
    for (int offset : list) {
        offsets[i++] = {offset, offset};
    }
    return offsets;
}
