#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/desktop/frame_pacer.h"
#include "app/desktop/stats_overlay.h"
#include "app/desktop/window_input.h"
#include "app/host/event_lines.h"
#include "app/host/host_core.h"
#include "app/host/sdl/game_session.h"
#include "engine/geometry.h"
#include "platform/sdl/sdl_renderer.h"

namespace app {

/// Counts drawn frames and game updates, and once a second writes them to the trace as
/// "window: 60 frames, 60 updates in 1.000 s".
class FrameTally {
  public:
    FrameTally(EventLines& out, FrameClock& clock) : out_(out), clock_(clock) {}

    void count(int updates);
    /// Writes what has been counted since the last line, if anything; the next frame starts a
    /// new count.
    void flush();

  private:
    void write(double now);

    EventLines& out_;
    FrameClock& clock_;
    double since_ = -1;
    int frames_ = 0;
    int updates_ = 0;
};

class SessionRecorder;
class WindowAutoplay;

/// Stand-ins a test may give the window.
struct WindowHooks {
    /// The loop's clock in place of the system's; must outlive the run.
    FrameClock* clock = nullptr;
    /// Called before each round of event polling with the number of updates run so far.
    std::function<void(std::int64_t updates, SDL_Window* window)> beforeEvents;
    /// Shows the player what went wrong at the end, in place of a message box.
    std::function<void(const std::string& message)> tellPlayer;
};

/// What rides on the loop: the recorder hears of every input and update; the autoplay (if any)
/// and the hooks look at each gap between frames, before the events are read.
struct LoopRiders {
    SessionRecorder& recorder;
    WindowAutoplay* autoplay = nullptr;
    const WindowHooks& hooks;
    /// Called once the game's first frame is on screen: what that frame does not need waits.
    std::function<void()> firstFrameShown;
};

/// The window's frame loop: events between frames, the host core's fixed updates, one draw per
/// frame paced by `FramePacer`, until the player or the game quits. In the background it only waits
/// for events and draws nothing (a visible window is redrawn when uncovered).
class WindowLoop {
  public:
    /// Everything passed in must outlive the loop.
    WindowLoop(GameSession& session, EventLines& trace, SDL_Window* window,
               SDL_Renderer* sdlRenderer, bool vsync, engine::Size frame, LoopRiders riders);

    /// Returns once quitting, with the window already hidden, saying why it ended.
    const char* run();

  private:
    bool quitting() const;
    void waitInBackground();
    void draw();
    /// The frame, kept in shape, fills the resized window as far as it can.
    void followResize();
    void letRidersLook();

    GameSession& session_;
    SDL_Window* window_;
    SDL_Renderer* sdlRenderer_;
    platform::SdlRenderer renderer_;
    StatsOverlay stats_;
    HostCore core_;
    WindowInput input_;
    engine::Size frame_;
    LoopRiders riders_;
    SystemFrameClock systemClock_;
    FrameClock& clock_;
    FramePacer pacer_;
    FrameTally tally_;
};

}  // namespace app
