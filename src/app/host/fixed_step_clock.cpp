#include "app/host/fixed_step_clock.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

/// Most game time one displayed frame may catch up on.
constexpr double kMaxCatchUpSeconds = 0.1;
/// Frame times this close to the step count as exactly one step.
constexpr double kSnapShare = 0.125;

}  // namespace

int FixedStepClock::stepsDue(double now, double step) {
    if (!started_) {
        started_ = true;
        lastBegin_ = now;
        lag_ = 0;
        return 1;
    }
    lag_ = std::min(lag_ + (now - lastBegin_), kMaxCatchUpSeconds);
    lastBegin_ = now;
    if (std::abs(lag_ - step) < step * kSnapShare) {
        lag_ = step;
    }
    const int updates = static_cast<int>(lag_ / step);
    lag_ -= updates * step;
    return updates;
}

}  // namespace app
