#include "app/desktop/frame_pacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace app {

namespace {

/// Presents measured before the display's pacing is judged.
constexpr int kProbeIntervals = 20;
/// Presents that come faster than this share of the step are not held by the display: a driver
/// that ignores vsync, or a slow one that merely takes most of a frame to present.
constexpr double kPacedShare = 0.97;

}  // namespace

double SystemFrameClock::now() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SystemFrameClock::sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

FramePacer::FramePacer(FrameClock& clock, double step, bool vsync)
    : clock_(clock), step_(step), pacedByDisplay_(vsync) {}

void FramePacer::endFrame() {
    const double now = clock_.now();
    const bool measured = presented_;
    const double interval = now - lastPresent_;
    presented_ = true;
    lastPresent_ = now;
    if (pacedByDisplay_) {
        if (measured) {
            ++intervals_;
            meanInterval_ += (interval - meanInterval_) / std::min(intervals_, kProbeIntervals);
            if (intervals_ >= kProbeIntervals && meanInterval_ < step_ * kPacedShare) {
                pacedByDisplay_ = false;
                deadline_ = now + step_;
                waitUntil(deadline_);
            }
        }
        return;
    }
    if (!measured || now > deadline_ + step_) {
        // The first frame, or one late by more than a frame: count from here, no burst.
        deadline_ = now + step_;
    } else {
        deadline_ += step_;
    }
    waitUntil(deadline_);
}

void FramePacer::waitUntil(double deadline) {
    // One sleep: each wake-up costs a switch back into the process, and the deadlines follow one
    // another a step apart, so a wake-up late by the scheduler's slack delays no later frame.
    const double left = deadline - clock_.now();
    if (left > 0) {
        clock_.sleep(left);
    }
}

}  // namespace app
