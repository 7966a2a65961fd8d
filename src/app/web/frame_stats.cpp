/*
 * Frame times gather in running sums and in two rings written at the same slot, and report()
 * reduces them to one JSON text. It resets the counters but not the rings: the zeroed frame count
 * is what puts their old values out of use.
 */
#include "app/web/frame_stats.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

namespace {

double percentile95(const double* values, std::size_t count) {
    if (count == 0) {
        return 0;
    }
    std::vector<double> sorted(values, values + count);
    // The index rounds down: 100 values give 99 * 95 / 100 = 94, the 95th smallest, and a single
    // value gives 0.
    const auto at = sorted.begin() + static_cast<std::ptrdiff_t>((count - 1) * 95 / 100);
    std::nth_element(sorted.begin(), at, sorted.end());
    return *at;
}

}  // namespace

void FrameStats::add(double workMs, double intervalMs, int drawCalls) {
    drawCallsMax_ = std::max(drawCallsMax_, drawCalls);
    workSum_ += workMs;
    intervalSum_ += intervalMs;
    work_[frames_ % kKept] = workMs;
    interval_[frames_ % kKept] = intervalMs;
    ++frames_;
}

std::string FrameStats::report() {
    // Before the rings fill, only the first frames_ slots belong to this count.
    const std::size_t kept = std::min(frames_, kKept);
    // Dividing by 1 when there were no frames gives means of 0 instead of NaN, which the JSON
    // would show as null.
    const double frames = frames_ > 0 ? static_cast<double>(frames_) : 1;
    nlohmann::ordered_json out;
    out["frames"] = frames_;
    out["workMeanMs"] = workSum_ / frames;
    out["workP95Ms"] = percentile95(work_.data(), kept);
    out["intervalMeanMs"] = intervalSum_ / frames;
    out["intervalP95Ms"] = percentile95(interval_.data(), kept);
    out["drawCallsMax"] = drawCallsMax_;
    frames_ = 0;
    workSum_ = intervalSum_ = 0;
    drawCallsMax_ = 0;
    return out.dump();
}

}  // namespace app
