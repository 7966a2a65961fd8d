#pragma once

#include <SDL.h>

#include "app/host/host_core.h"
#include "engine/geometry.h"

namespace app {

/// Told of every input the window hands to the game, as it is handed over: what the host core
/// hands over, and the window's keys.
class InputObserver : public HostObserver {
  public:
    /// A key given to the game was released; `back` when it is the back key.
    virtual void keyReleased(SDL_Keycode key, bool back) = 0;
    /// The player asked for the game's state (F2).
    virtual void stateRequested() = 0;
};

/// Translates the window's SDL events into the host core: the left mouse button is the mouse,
/// fingers are fingers (SDL's mouse copies of them are dropped); losing focus or being minimised
/// or hidden is the background, getting it back the foreground. Escape, Backspace and AC Back are
/// the back key; F3 toggles the statistics display, F11 fullscreen, and F2 asks the observer for
/// the game's state. Events are delivered as they come, between frames.
class WindowInput {
  public:
    /// `window` and `core` must outlive this object.
    WindowInput(SDL_Window* window, HostCore& core) : window_(window), core_(core) {}

    void handle(const SDL_Event& event);
    /// `observer` (null for none) hears of every input from now on; it must outlive this object.
    void observe(InputObserver* observer) {
        observer_ = observer;
        core_.observe(observer);
    }

    bool quitRequested() const { return quit_; }
    /// True once after the window's size changed.
    bool takeResized() {
        const bool resized = resized_;
        resized_ = false;
        return resized;
    }

  private:
    void key(const SDL_KeyboardEvent& event);
    void window(const SDL_WindowEvent& event);
    void finger(const SDL_TouchFingerEvent& event);
    /// A point in window coordinates as the game's touch coordinates: pixels of the window as
    /// it was at launch, so that a recording replays at that size after a resize.
    engine::Vec2 touchPoint(float x, float y) const;

    SDL_Window* window_;
    HostCore& core_;
    InputObserver* observer_ = nullptr;
    bool quit_ = false;
    bool resized_ = false;
};

}  // namespace app
