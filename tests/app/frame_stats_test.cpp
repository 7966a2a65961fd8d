// The page's frame times: means over every frame since the last report, the 95th percentile over
// the last ones kept, in a fixed amount of memory however long nobody asks.

#include "app/web/frame_stats.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json report(app::FrameStats& stats) {
    return nlohmann::json::parse(stats.report());
}

TEST(FrameStatsTest, AFewFramesAreReportedWhole) {
    app::FrameStats stats;
    // Work 1..20 ms, intervals twice that; draw calls rise then fall.
    for (int i = 1; i <= 20; ++i) {
        stats.add(i, 2.0 * i, i <= 10 ? i : 20 - i);
    }
    const nlohmann::json out = report(stats);
    EXPECT_EQ(out["frames"], 20);
    EXPECT_DOUBLE_EQ(out["workMeanMs"].get<double>(), 10.5);
    EXPECT_DOUBLE_EQ(out["workP95Ms"].get<double>(), 19);
    EXPECT_DOUBLE_EQ(out["intervalMeanMs"].get<double>(), 21);
    EXPECT_DOUBLE_EQ(out["intervalP95Ms"].get<double>(), 38);
    EXPECT_EQ(out["drawCallsMax"], 10);
}

TEST(FrameStatsTest, MoreFramesThanKeptAreCountedAndTheirPercentileIsOfTheLastKept) {
    app::FrameStats stats;
    constexpr std::size_t kKept = app::FrameStats::kKept;
    // Two windows of slow frames, then one of fast ones.
    for (std::size_t i = 0; i < 3 * kKept; ++i) {
        const double work = i < 2 * kKept ? 100 : 1;
        stats.add(work, work, 2);
    }
    const nlohmann::json out = report(stats);
    EXPECT_EQ(out["frames"], 3 * kKept);
    EXPECT_DOUBLE_EQ(out["workMeanMs"].get<double>(), 67);
    EXPECT_DOUBLE_EQ(out["workP95Ms"].get<double>(), 1);
    EXPECT_DOUBLE_EQ(out["intervalP95Ms"].get<double>(), 1);
}

TEST(FrameStatsTest, AReportStartsANewCount) {
    app::FrameStats stats;
    stats.add(50, 50, 7);
    report(stats);
    const nlohmann::json empty = report(stats);
    EXPECT_EQ(empty["frames"], 0);
    EXPECT_DOUBLE_EQ(empty["workMeanMs"].get<double>(), 0);
    EXPECT_DOUBLE_EQ(empty["workP95Ms"].get<double>(), 0);
    EXPECT_EQ(empty["drawCallsMax"], 0);

    stats.add(3, 4, 1);
    const nlohmann::json next = report(stats);
    EXPECT_EQ(next["frames"], 1);
    EXPECT_DOUBLE_EQ(next["workP95Ms"].get<double>(), 3);
    EXPECT_DOUBLE_EQ(next["intervalMeanMs"].get<double>(), 4);
}

}  // namespace
