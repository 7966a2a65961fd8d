#pragma once

#include "app/host/host_core.h"
#include "engine/geometry.h"

namespace app {

/// Translates the page's events into the host core: the left mouse button is the mouse, touches
/// are fingers (a handled touch suppresses the browser's mouse copy of it, so nothing arrives
/// twice); the page hidden, or a phone held sideways, is the background, shown again upright the
/// foreground. Escape and Backspace are the back key.
class WebInput {
  public:
    /// Listens on the canvas `canvasSelector` and the window. `core` must outlive this object.
    WebInput(const char* canvasSelector, HostCore& core);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Called from the event callbacks.
    void mouse(int type, int button, long clientX, long clientY);
    void touch(int type, int identifier, long clientX, long clientY);
    void key(bool pressed, bool repeat, const char* key, unsigned long keyCode);
    void visibility(bool hidden);
    /// The phone is held sideways (the game waits for it upright) or not.
    void sideways(bool sideways);

  private:
    /// The game's touch coordinates of a point in the page's client coordinates.
    engine::Vec2 toTouch(long clientX, long clientY) const;
    /// Background while hidden or sideways, foreground otherwise.
    void switchBackground();

    const char* canvas_;
    HostCore& core_;
    bool hidden_ = false;
    bool sideways_ = false;
};

}  // namespace app
