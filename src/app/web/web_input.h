#pragma once

#include "app/host/host_core.h"
#include "engine/geometry.h"

namespace app {

/// Translates the page's events into the host core: the left mouse button is the mouse, touches
/// are fingers (the page handles a touch, so the browser sends no mouse copy of it and nothing
/// arrives twice); the page hidden, or a phone held sideways, is the background, shown again
/// upright the foreground. Escape and Backspace are the back key. The page's listeners
/// (page/page_input.js) send the events here, from the page's thread or the game's worker alike.
class WebInput {
  public:
    /// The phases of a pointer as the page sends them.
    enum Phase { kDown = 0, kMove = 1, kUp = 2, kCancel = 3 };

    /// `core` must outlive this object.
    explicit WebInput(HostCore& core) : core_(core) {}

    // Positions are in the canvas's pixels.
    void mouse(int phase, engine::Vec2 surface);
    void touch(int phase, int identifier, engine::Vec2 surface);
    void key(bool pressed, bool repeat, const char* key, unsigned long keyCode);
    void visibility(bool hidden);
    /// The phone is held sideways (the game waits for it upright) or not.
    void sideways(bool sideways);
    /// The page is hidden: nothing it draws is seen.
    bool hidden() const { return hidden_; }

  private:
    /// Background while hidden or sideways, foreground otherwise.
    void switchBackground();

    HostCore& core_;
    bool hidden_ = false;
    bool sideways_ = false;
};

}  // namespace app
