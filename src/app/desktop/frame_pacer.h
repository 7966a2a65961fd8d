#pragma once

namespace app {

/// The clock the window's frame loop runs on.
class FrameClock {
  public:
    virtual ~FrameClock() = default;
    /// Seconds from a fixed moment, high resolution.
    virtual double now() = 0;
    /// Sleeps about `seconds`; may wake late by a scheduler's slack.
    virtual void sleep(double seconds) = 0;
};

/// The steady clock and the system's sleep.
class SystemFrameClock : public FrameClock {
  public:
    double now() override;
    void sleep(double seconds) override;
};

/// Paces the window's presents at one frame of `step` seconds each, whatever the display does
/// (the host core's frame clock decides the updates each frame shows). A display that honours
/// vsync paces the loop by itself; one that does not (no vsync, or a driver that ignores it, as
/// the measured interval between presents shows) gets the loop slept to each frame's deadline
/// instead.
class FramePacer {
  public:
    FramePacer(FrameClock& clock, double step, bool vsync);

    /// Right after the present: waits, unless the display paces the loop, until the deadline of
    /// the next frame.
    void endFrame();
    /// After a pause (the background): the next present starts the measure afresh.
    void restart() { presented_ = false; }

    /// True while the presents are trusted to wait for the display.
    bool pacedByDisplay() const { return pacedByDisplay_; }

  private:
    void waitUntil(double deadline);

    FrameClock& clock_;
    double step_;
    bool pacedByDisplay_;
    double lastPresent_ = 0;
    bool presented_ = false;
    /// Mean present interval while the display is trusted, and how many intervals it holds.
    double meanInterval_ = 0;
    int intervals_ = 0;
    double deadline_ = 0;
};

}  // namespace app
