#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace app {

/// Times of the frames shown since the last report: the work of each (updates and drawing
/// calls) and the interval between frames, both in milliseconds; and the draw calls each took.
/// It holds a fixed amount however long nobody asks: the means and the count cover every frame
/// since the last report, the 95th percentiles the last kKept of them.
class FrameStats {
  public:
    /// 17 s at 60 frames a second.
    static constexpr std::size_t kKept = 1024;

    void add(double workMs, double intervalMs, int drawCalls);
    /// {"frames", "workMeanMs", "workP95Ms", "intervalMeanMs", "intervalP95Ms", "drawCallsMax"}
    /// as JSON; starts a new count.
    std::string report();

  private:
    std::size_t frames_ = 0;
    double workSum_ = 0;
    double intervalSum_ = 0;
    /// The last frames' times, the newest at (frames_ - 1) % kKept.
    std::array<double, kKept> work_{};
    std::array<double, kKept> interval_{};
    int drawCallsMax_ = 0;
};

}  // namespace app
