#pragma once

#include <SDL.h>

#include <cstdint>

#include "app/host/autoplayer.h"

namespace app {

/// The autoplayer's hands in the window: its touches become left mouse button events pushed into
/// SDL's queue at the window position of their frame pixel, so they reach the game the way the
/// player's clicks do (and are recorded like them).
class WindowAutoplay {
  public:
    /// `player`, `window` and `renderer` must outlive this object.
    WindowAutoplay(Autoplayer& player, SDL_Window* window, SDL_Renderer* renderer)
        : player_(player), window_(window), renderer_(renderer) {}

    /// Before the events are polled, after `frames` updates: pushes the player's next touch, if
    /// any. Once the play is over it does nothing; a failure is reported on stderr once.
    void beforeEvents(std::int64_t frames);
    bool failed() const { return failed_; }

  private:
    void push(bool down, engine::Vec2 at);

    Autoplayer& player_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool over_ = false;
    bool failed_ = false;
};

}  // namespace app
