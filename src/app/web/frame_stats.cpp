#include "app/web/frame_stats.h"

#include <algorithm>
#include <numeric>

#include <nlohmann/json.hpp>

namespace app {

namespace {

double mean(const std::vector<double>& values) {
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

double percentile95(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    const auto at = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) * 95 / 100);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

}  // namespace

void FrameStats::add(double workMs, double intervalMs, int drawCalls) {
    drawCallsMax_ = std::max(drawCallsMax_, drawCalls);
    work_.push_back(workMs);
    interval_.push_back(intervalMs);
}

std::string FrameStats::report() {
    nlohmann::ordered_json out;
    out["frames"] = work_.size();
    out["workMeanMs"] = mean(work_);
    out["workP95Ms"] = percentile95(work_);
    out["intervalMeanMs"] = mean(interval_);
    out["intervalP95Ms"] = percentile95(interval_);
    out["drawCallsMax"] = drawCallsMax_;
    drawCallsMax_ = 0;
    work_.clear();
    interval_.clear();
    return out.dump();
}

}  // namespace app
