// The level table against the values the game's design derives from it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "gameplay/level_table.h"

namespace {

// Compares the rows of kLevelTable with literal figures kept here, so a change to a level's
// totals, moves or lanes has to be made in both places. The tests fetch rows through rowOf, which
// throws std::out_of_range for an unknown level instead of passing on a null row. The helpers
// pictures and offsets ask a row about boxes 1 to boxTotal and collect the answers in a vector, so
// a whole pattern, its length included, is compared at once. The table is only read, so the tests
// share no changing state and need no order.
const LevelRow& rowOf(int level) {
    if (const LevelRow* row = findRow(kLevelTable, level)) {
        return *row;
    }
    throw std::out_of_range("no row for level " + std::to_string(level));
}

/// The group of a level: 1-10, 11-20, 21-30, 31-35.
int groupOf(int level) {
    // Taking 1 off first keeps the full tens in the lower group: 10 gives 9 / 10 + 1 = 1, 11 gives
    // 10 / 10 + 1 = 2 and 30 gives 29 / 10 + 1 = 3.
    return level <= 30 ? (level - 1) / 10 + 1 : 4;
}

// Seconds needed to release boxTotal boxes. The product stays in float so that it can equal
// fallDuration exactly: 10 * 0.7f rounds to 7 in float, while in double it would stay just below
// 7.
float cycle(const LevelRow& row) {
    return static_cast<float>(row.boxTotal) * row.releaseInterval;
}

// Boxes count from 1, so box k ends up at index k - 1. The names must not be null, because a
// std::string cannot be built from a null pointer.
std::vector<std::string> pictures(const LevelRow& row) {
    std::vector<std::string> list;
    for (int k = 1; k <= row.boxTotal; ++k) {
        list.emplace_back(row.releasePicture(k));
    }
    return list;
}

// The flag picks the offset at the end of the move instead of the one at its start. Offsets count
// from laneX, so 50 on lane 384 means x 434.
std::vector<int> offsets(const LevelRow& row, bool end) {
    std::vector<int> list;
    for (int k = 1; k <= row.boxTotal; ++k) {
        list.push_back(end ? row.laneOffset(k).end : row.laneOffset(k).start);
    }
    return list;
}

TEST(LevelRows, TheTableHoldsTheLevelsInOrderWithTheirGroupsAndCompleteBoxColumns) {
    ASSERT_EQ(kLevelTable.size(), 35u);
    int level = 1;
    for (const LevelRow& row : kLevelTable) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        // The counter moves on with each row, so a gap, a duplicate or a swapped pair of levels
        // fails here.
        EXPECT_EQ(row.level, level++);
        EXPECT_EQ(row.group, groupOf(row.level));
        EXPECT_EQ(row.laneX, 384);
        // These two stop the test instead of only noting the failure, because the loop below uses
        // boxTotal as its bound when it asks for pictures.
        ASSERT_GE(row.boxTotal, 1);
        ASSERT_LE(row.boxTotal, kMaxBoxes);
        EXPECT_EQ(std::string(row.createPicture), "L" + std::to_string(row.level) + "_Box_01.png");
        const std::string prefix = "L" + std::to_string(row.level) + "_Box_";
        for (int k = 1; k <= row.boxTotal; ++k) {
            ASSERT_NE(row.releasePicture(k), nullptr) << "box " << k;
            // Searching backwards from position 0 can only match at the very start, so 0 means the
            // name begins with the prefix. The underscore after the number keeps L1 from accepting
            // a picture of L11.
            EXPECT_EQ(std::string(row.releasePicture(k)).rfind(prefix, 0), 0u) << "box " << k;
        }
    }
}

TEST(LevelRows, BoxTotals) {
    // Entry 0 is a filler that lets the level number serve as the index.
    const int expected[36] = {0,  5, 7,  10, 6, 13, 6, 12, 2, 8,  12, 10, 6,  10, 8,  8, 8, 12,
                              20, 7, 10, 12, 8, 6,  5, 4,  8, 10, 13, 12, 10, 10, 10, 8, 8, 12};
    for (int level = 1; level <= 35; ++level) {
        EXPECT_EQ(rowOf(level).boxTotal, expected[level]) << "level " << level;
    }
}

TEST(LevelRows, MovesAndBeat) {
    struct Case {
        // A startY above endY is a falling box, as in level 1 from 1224 to -200. The reverse, as
        // in level 3, is a rising one.
        int level, startY, endY;
        float interval, duration;
    };
    const Case cases[] = {
        {1, 1224, -200, 1.1f, 5},     {2, 1224, -200, 0.8f, 5},      {3, -200, 1224, 0.6f, 5},
        {4, 1224, -200, 0.8f, 4},     {5, -200, 1224, 0.4f, 5},      {6, -200, 1224, 0.5f, 3},
        {7, 1224, -200, 0.5f, 5},     {8, 1224, -200, 1, 2},         {9, 1224, -200, 0.4f, 2.5f},
        {10, 1224, -200, 0.3f, 3},    {11, 1224, -200, 0.3f, 3},     {12, -200, 1224, 0.35f, 2},
        {13, -200, 1224, 0.7f, 7},    {14, -200, 1224, 0.6f, 4.5f},  {15, 1224, -200, 0.3f, 2},
        {16, -200, 1224, 0.8f, 5},    {17, 1224, -200, 0.55f, 6.5f}, {18, 1075, -50, 0.4f, 7},
        {19, -200, 1224, 0.3f, 2},    {20, -200, 1224, 0.5f, 4},     {21, 1124, -100, 0.35f, 4},
        {22, 1224, -200, 0.35f, 2},   {23, 0, 1024, 0.6f, 3.5f},     {24, -100, 1124, 0.65f, 3},
        {25, -20, 1044, 0.65f, 2.5f}, {26, 1224, -200, 0.4f, 2.5f},  {27, -200, 1224, 0.3f, 2.5f},
        {28, 1224, -200, 0.3f, 3},    {29, -200, 1224, 0.25f, 2.5f}, {30, -100, 1124, 0.25f, 2.5f},
        {31, 1224, -200, 0.35f, 2},   {32, 0, 1024, 0.7f, 7},        {33, 1224, -200, 0.25f, 2},
        {34, -200, 1224, 0.3f, 2},    {35, 1224, -200, 0.25f, 2.5f},
    };
    for (const Case& c : cases) {
        const LevelRow& row = rowOf(c.level);
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(row.startY, c.startY);
        EXPECT_EQ(row.endY, c.endY);
        // Exact equality works because Case holds floats too, so a decimal such as 1.1 is rounded
        // the same way on both sides.
        EXPECT_EQ(row.releaseInterval, c.interval);
        EXPECT_EQ(row.fallDuration, c.duration);
        // Every level but 18 crosses the line (y 512) halfway through its move.
        if (c.level != 18) {
            // The middle of the move is half this sum, so 1024 puts it at 512, as with -20 + 1044
            // in level 25. Level 18 has 1075 - 50 = 1025 and its middle at 512.5.
            EXPECT_EQ(row.startY + row.endY, 1024);
        }
    }
}

TEST(LevelRows, SpeedGapCycleOfGroup2) {
    struct Derived {
        int level;
        double travel, speed, gap, cycle, toLine;
    };
    // Level 11 worked through: 1424 of travel in 3 s is a speed of 474.67, times 0.3 s between
    // releases is a gap of 142.4, 10 boxes at 0.3 s make a cycle of 3.0, and the 712 from 1224 to
    // the line take 1.5 s.
    const Derived table[] = {
        {11, 1424, 474.67, 142.4, 3.0, 1.5},   {12, 1424, 712, 249.2, 2.1, 1.0},
        {13, 1424, 203.43, 142.4, 7.0, 3.5},   {14, 1424, 316.44, 189.87, 4.8, 2.25},
        {15, 1424, 712, 213.6, 2.4, 1.0},      {16, 1424, 284.8, 227.84, 6.4, 2.5},
        {17, 1424, 219.08, 120.49, 6.6, 3.25}, {18, 1125, 160.71, 64.29, 8.0, 3.503},
        {19, 1424, 712, 213.6, 2.1, 1.0},      {20, 1424, 356, 178, 5.0, 2.0},
    };
    for (const Derived& d : table) {
        const LevelRow& row = rowOf(d.level);
        SCOPED_TRACE("level " + std::to_string(d.level));
        const double travel = std::abs(row.endY - row.startY);
        const double speed = travel / row.fallDuration;
        EXPECT_EQ(travel, d.travel);
        EXPECT_NEAR(speed, d.speed, 0.01);
        EXPECT_NEAR(speed * row.releaseInterval, d.gap, 0.01);
        // Widening to double keeps the rounding of the float, so 10 * 0.3f is about 3.0000001. The
        // tolerance absorbs that.
        EXPECT_NEAR(row.boxTotal * static_cast<double>(row.releaseInterval), d.cycle, 1e-5);
        EXPECT_NEAR(std::abs(512 - row.startY) / speed, d.toLine, 0.001);
    }
}

TEST(LevelRows, CycleEqualsTheMoveExactlyInSevenLevelsAndExceedsItElsewhere) {
    // In these levels the last factor leaves nothing over, for example 6 * 0.5 = 3 in level 6.
    // Elsewhere the cycle must be strictly longer, as in level 17 with 12 * 0.55 = 6.6 against
    // 6.5.
    const std::set<int> boundary = {6, 8, 11, 13, 30, 32, 33};
    for (int level = 1; level <= 35; ++level) {
        const LevelRow& row = rowOf(level);
        if (boundary.count(level)) {
            EXPECT_EQ(cycle(row), row.fallDuration) << "level " << level;
        } else {
            EXPECT_GT(cycle(row), row.fallDuration) << "level " << level;
        }
    }
}

TEST(LevelRows, PicturePatterns) {
    struct Case {
        int level;
        std::vector<std::string> pictures;
    };
    const std::string l6 = "L6_Box_0", l7 = "L7_Box_0", l9 = "L9_Box_0", l10 = "L10_Box_0";
    const std::string l17 = "L17_Box_0", l35 = "L35_Box_0";
    // Joins prefix, number and extension, so "L6_Box_0" with 2 gives L6_Box_02.png. The prefix
    // already ends in the leading zero, so the numbers must be single digits.
    auto p = [](const std::string& prefix, std::initializer_list<int> numbers) {
        std::vector<std::string> list;
        for (int n : numbers) {
            list.push_back(prefix + std::to_string(n) + ".png");
        }
        return list;
    };
    const Case cases[] = {
        {6, p(l6, {1, 1, 2, 3, 3, 3})},
        {7, p(l7, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3})},
        {9, p(l9, {1, 2, 3, 4, 5, 4, 3, 2})},
        {10, p(l10, {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2})},
        {11, p("L11_Box_0", {1, 2, 1, 2, 1, 2, 1, 2, 1, 2})},
        {16, p("L16_Box_0", {1, 1, 1, 1, 1, 2, 2, 2})},
        {17, p(l17, {3, 1, 3, 2, 3, 3, 2, 3, 1, 3, 3, 3})},
        {24, p("L24_Box_0", {1, 1, 1, 1, 2})},
        {33, p("L33_Box_0", {1, 2, 1, 2, 1, 2, 1, 2})},
        {35, p(l35, {3, 1, 3, 2, 3, 3, 2, 3, 1, 3, 3, 3})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictures(rowOf(c.level)), c.pictures) << "level " << c.level;
    }
    // Single-picture levels release every box with its creation picture.
    for (int level :
         {1, 2, 3, 4, 5, 8, 12, 13, 15, 18, 19, 21, 22, 23, 25, 26, 27, 28, 31, 32, 34}) {
        const LevelRow& row = rowOf(level);
        EXPECT_EQ(pictures(row), std::vector<std::string>(row.boxTotal, row.createPicture))
            << "level " << level;
    }
}

TEST(LevelRows, LaneOffsets) {
    struct Case {
        // One entry per box, in release order. Equal start and end lists mean straight moves. In
        // level 29 the signs are opposite, so a box that starts at 50 ends at -50 and changes
        // sides on its way.
        int level;
        std::vector<int> start, end;
    };
    const Case cases[] = {
        {26, {-50, 50, -50, 50, -50, 50, -50, 50}, {-50, 50, -50, 50, -50, 50, -50, 50}},
        {27,
         {50, -50, 50, -50, 50, -50, 50, -50, 50, -50},
         {50, -50, 50, -50, 50, -50, 50, -50, 50, -50}},
        {28,
         {50, 50, -50, -50, 50, 50, -50, -50, 50, -50, 50, -50, -50},
         {50, 50, -50, -50, 50, 50, -50, -50, 50, -50, 50, -50, -50}},
        {29,
         {50, -50, 50, -50, 50, -50, 50, -50, 50, -50, 50, -50},
         {-50, 50, -50, 50, -50, 50, -50, 50, -50, 50, -50, 50}},
        {30,
         {-100, 100, 100, -100, -100, 100, 100, -100, -100, 100},
         {-100, 100, 100, -100, -100, 100, 100, -100, -100, 100}},
        {31,
         {50, -50, 50, -50, 50, -50, 50, -50, 50, -50},
         {50, -50, 50, -50, 50, -50, 50, -50, 50, -50}},
        {32,
         {100, -100, 100, -100, 100, -100, 100, -100, 100, -100},
         {100, -100, 100, -100, 100, -100, 100, -100, 100, -100}},
        {33, {50, -50, 50, -50, 50, -50, 50, -50}, {50, -50, 50, -50, 50, -50, 50, -50}},
        {34, {50, -50, 50, -50, 50, -50, 50, -50}, {50, -50, 50, -50, 50, -50, 50, -50}},
    };
    for (const Case& c : cases) {
        const LevelRow& row = rowOf(c.level);
        EXPECT_EQ(offsets(row, false), c.start) << "level " << c.level;
        EXPECT_EQ(offsets(row, true), c.end) << "level " << c.level;
    }
    // The centre lane everywhere else.
    for (int level = 1; level <= 35; ++level) {
        if ((level >= 26 && level <= 34)) {
            continue;
        }
        const LevelRow& row = rowOf(level);
        // The parentheses ask for boxTotal zeros. Braces would make a list of two numbers,
        // boxTotal and 0.
        EXPECT_EQ(offsets(row, false), std::vector<int>(row.boxTotal, 0)) << "level " << level;
        EXPECT_EQ(offsets(row, true), std::vector<int>(row.boxTotal, 0)) << "level " << level;
    }
}

}  // namespace
