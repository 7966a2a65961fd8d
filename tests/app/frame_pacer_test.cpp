// The window's frame pacing, with the host core's fixed-step clock, on a fake clock and a fake
// display.

#include "app/desktop/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/host/fixed_step_clock.h"

namespace {

constexpr double kStep = 1.0 / 60;
constexpr double kDrawCost = 0.003;

/// Time passes only when the loop sleeps or a frame is drawn; sleeps wake a little late, as on a
/// loaded machine.
class FakeClock : public app::FrameClock {
  public:
    double now() override { return time; }
    void sleep(double seconds) override {
        ++sleeps;
        time += seconds + (seconds >= 0.001 ? 0.0006 : 0.00005);
    }

    double time = 1000.0;
    int sleeps = 0;
};

/// How a present behaves: waits for the display's next refresh, or returns once drawn.
struct Display {
    bool vsyncAsked;
    bool vsyncHonoured;
    double refresh;
    double drawCost = kDrawCost;
};

struct Frame {
    int updates;
    double presentedAt;
};

/// Runs `frames` frames: the updates due, the draw (`stallAt` takes `stall` instead), the present,
/// the pacer's wait.
class Loop {
  public:
    explicit Loop(Display display) : display_(display), pacer_(clock_, kStep, display.vsyncAsked) {}

    void run(int frames, int stallAt = -1, double stall = 0) {
        for (int i = 0; i < frames; ++i) {
            const int updates = steps_.stepsDue(clock_.now(), kStep);
            clock_.time += i == stallAt ? stall : display_.drawCost;
            if (display_.vsyncHonoured) {
                clock_.time = std::ceil(clock_.time / display_.refresh) * display_.refresh;
            }
            shown_.push_back({updates, clock_.time});
            pacer_.endFrame();
        }
    }

    /// Frames per second over frames [from, end).
    double fps(std::size_t from) const {
        return static_cast<double>(shown_.size() - 1 - from) /
               (shown_.back().presentedAt - shown_[from].presentedAt);
    }
    /// Frames from `from` on that did not show exactly one update.
    int framesWithoutOneUpdate(std::size_t from) const {
        int count = 0;
        for (std::size_t i = from; i < shown_.size(); ++i) {
            count += shown_[i].updates != 1 ? 1 : 0;
        }
        return count;
    }
    int totalUpdates() const {
        int total = 0;
        for (const Frame& frame : shown_) {
            total += frame.updates;
        }
        return total;
    }

    /// After a pause: both count afresh.
    void restart() {
        steps_.restart();
        pacer_.restart();
    }

    FakeClock clock_;
    Display display_;
    app::FixedStepClock steps_;
    app::FramePacer pacer_;
    std::vector<Frame> shown_;
};

TEST(FramePacerTest, SixtyFramesASecondEachShowingOneUpdateWhateverTheDisplayDoes) {
    struct Case {
        const char* name;
        Display display;
        bool pacedByDisplay;  // at the end
        bool sleeps;          // after the first second
    };
    const Case cases[] = {
        {"no vsync", {false, false, kStep}, false, true},
        {"vsync honoured", {true, true, kStep}, true, false},
        {"vsync honoured, 59.94 Hz", {true, true, 1001.0 / 60000}, true, false},
        {"vsync asked for but ignored", {true, false, kStep}, false, true},
        {"vsync ignored by a driver that takes 15.5 ms to draw",
         {true, false, kStep, 0.0155},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop loop(c.display);
        loop.run(60);
        const int sleepsBefore = loop.clock_.sleeps;
        loop.run(600);
        EXPECT_NEAR(loop.fps(60), 60.0 * kStep / c.display.refresh, 0.05);
        EXPECT_EQ(loop.framesWithoutOneUpdate(60), 0);
        EXPECT_EQ(loop.pacer_.pacedByDisplay(), c.pacedByDisplay);
        EXPECT_EQ(loop.clock_.sleeps > sleepsBefore, c.sleeps);
    }
}

TEST(FramePacerTest, AStallCatchesUpAtMostATenthOfASecondAndThenPacesAsBefore) {
    for (const Display display : {Display{false, false, kStep}, Display{true, true, kStep}}) {
        SCOPED_TRACE(display.vsyncHonoured ? "vsync" : "no vsync");
        Loop loop(display);
        loop.run(100, 50, 0.5);
        EXPECT_EQ(loop.shown_[51].updates, 6);
        EXPECT_EQ(loop.framesWithoutOneUpdate(52), 0);
        // No burst of frames to make up for the stall: the next ones come a frame apart.
        for (std::size_t i = 52; i < loop.shown_.size(); ++i) {
            EXPECT_NEAR(loop.shown_[i].presentedAt - loop.shown_[i - 1].presentedAt, kStep, 0.001)
                << "frame " << i;
        }
    }
}

TEST(FramePacerTest, AfterTheBackgroundTheGameGoesOnWhereItStopped) {
    for (const Display display : {Display{false, false, kStep}, Display{true, true, kStep}}) {
        SCOPED_TRACE(display.vsyncHonoured ? "vsync" : "no vsync");
        Loop loop(display);
        loop.run(100);
        loop.clock_.time += 30.0;
        loop.restart();
        loop.run(100);
        // One update per frame throughout: the thirty seconds away are not played.
        EXPECT_EQ(loop.framesWithoutOneUpdate(0), 0);
        EXPECT_EQ(loop.totalUpdates(), 200);
        EXPECT_NEAR(loop.fps(110), 60.0, 0.05);
    }
}

}  // namespace
