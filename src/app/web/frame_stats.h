#pragma once

#include <string>
#include <vector>

namespace app {

/// Times of the frames shown since the last report: the work of each (updates and drawing
/// calls) and the interval between frames, both in milliseconds; and the draw calls each took.
class FrameStats {
  public:
    void add(double workMs, double intervalMs, int drawCalls);
    /// {"frames", "workMeanMs", "workP95Ms", "intervalMeanMs", "intervalP95Ms", "drawCallsMax"}
    /// as JSON; starts a new count.
    std::string report();

  private:
    std::vector<double> work_;
    std::vector<double> interval_;
    int drawCallsMax_ = 0;
};

}  // namespace app
