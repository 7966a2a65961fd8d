#pragma once

#include <array>
#include <cstdint>

#include "app/host/fixed_step_clock.h"
#include "engine/application.h"
#include "engine/geometry.h"

namespace app {

/// The phases of a touch as a host reports them.
enum class TouchPhase { Down, Move, Up, Cancel };

/// Hears what the core hands the game, right after the game has it (the window's session
/// recorder). Points are in frame pixels, origin top-left.
class HostObserver {
  public:
    virtual ~HostObserver() = default;
    virtual void touchBegan(int id, engine::Vec2 at) = 0;
    virtual void touchMoved(int id, engine::Vec2 at) = 0;
    virtual void touchEnded(int id, engine::Vec2 at) = 0;
    virtual void touchCancelled(int id) = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
};

/// What every host (the desktop window, the headless runner, the web page, the phone library)
/// does the same way between its own events and the game: touch ids, the background switch and
/// the fixed-step frame clock. A host only translates its events and its clock into these calls,
/// on the game thread, between frames; keys need no state and go to the `Director` directly.
/// Nothing here allocates after construction.
///
/// A frame of a host on a real clock:
///
///     for (int due = core.beginFrame(now); due > 0 && core.update(); --due) {}
///     draw;
class HostCore {
  public:
    /// The touch id of the mouse's main button.
    static constexpr int kMouseTouch = 0;
    /// Fingers down at once; they get the touch ids 1 to kFingerSlots.
    static constexpr int kFingerSlots = 10;

    /// `app` must outlive the core. `fps` > 0 fixes the update step at exactly 1/fps s (the
    /// headless runner's simulated clock); 0 follows the game's frame interval.
    explicit HostCore(engine::Application& app, int fps = 0);

    /// `observer` (null for none) hears of every touch and switch from now on; it must outlive
    /// the core or be replaced first.
    void observe(HostObserver* observer) { observer_ = observer; }

    // Touches. `at` is in frame pixels, origin top-left; Cancel ignores it.

    /// The mouse's main button as touch 0: a press while pressed, and a move, release or cancel
    /// while released, are dropped, so the game sees whole touches only.
    void mouse(TouchPhase phase, engine::Vec2 at);
    /// A finger named by the host's own id (SDL's finger id, the browser's touch identifier,
    /// the phone's pointer id): Down gives it the lowest free touch id from 1 (none free: the
    /// finger is dropped, as is a second Down of a finger already down); Move, Up and Cancel
    /// reach the game only for a finger that is down, and Up and Cancel free its id.
    void finger(TouchPhase phase, std::int64_t hostFinger, engine::Vec2 at);
    /// A touch the host has already named, handed to the game as it is (the headless script's
    /// touches are the game's own calls, one for one).
    void touch(TouchPhase phase, int id, engine::Vec2 at);

    // The background switch: each runs the game's callback once per change; a second report of
    // the same state (a window both minimised and unfocused) is dropped.

    void enterBackground();
    /// Also restarts the frame clock, so the time away is not played.
    void enterForeground();
    bool inBackground() const { return background_; }

    // The frame clock.

    /// At the start of a frame, `now` in seconds on the host's clock: the updates due before it
    /// is drawn, by `FixedStepClock`'s rules. 0, with the clock restarted, in the background or
    /// while the game's frame loop is stopped.
    int beginFrame(double now);
    /// Runs one update of `step()` seconds; false, running nothing, while the game's frame loop
    /// is stopped.
    bool update();
    /// The update step in seconds: 1/fps when fixed, else the game's frame interval
    /// (`kDefaultStep` while it has none).
    double step() const;
    /// Restarts the frame clock after a pause the core does not see (a window waiting unseen).
    void restartClock() { clock_.restart(); }

  private:
    struct Finger {
        bool down = false;
        std::int64_t hostFinger = 0;
    };
    /// The slot of a finger that is down, or -1.
    int slotOf(std::int64_t hostFinger) const;

    engine::Application& app_;
    float fixedStep_;
    HostObserver* observer_ = nullptr;
    bool mouseDown_ = false;
    std::array<Finger, kFingerSlots> fingers_{};
    bool background_ = false;
    FixedStepClock clock_;
};

}  // namespace app
