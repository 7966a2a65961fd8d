#pragma once

namespace app {

/// The game's update step when the game sets none, in seconds.
constexpr double kDefaultStep = 1.0 / 60;

/// Fixed game updates against a real clock: a lag accumulator that turns the time between frames
/// into a whole number of updates of one step each. Pure arithmetic on the times it is given.
class FixedStepClock {
  public:
    /// At the start of a frame, `now` in seconds on the host's clock and `step` the update step in
    /// seconds: the updates to run before drawing it. 1 on the first frame after a (re)start; a
    /// frame time within an eighth of a step of the step counts as one step, so jitter never shows
    /// a frame with no update or two; catching up after a stall never runs more than a tenth of a
    /// second's worth.
    int stepsDue(double now, double step);
    /// After a pause (the background, a stopped game): the next frame starts the count afresh, so
    /// the game goes on where it stopped instead of replaying the time away.
    void restart() { started_ = false; }

  private:
    bool started_ = false;
    double lastBegin_ = 0;
    double lag_ = 0;
};

}  // namespace app
