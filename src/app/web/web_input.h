#pragma once

#include "app/host/host_core.h"
#include "engine/geometry.h"

namespace app {

/// Translates the page's events into the host core: the left mouse button is the mouse, touches
/// are fingers (a handled touch suppresses the browser's mouse copy of it, so nothing arrives
/// twice); the page hidden is the background, shown again the foreground. Escape and Backspace
/// are the back key.
class WebInput {
  public:
    /// Listens on the canvas `canvasSelector` and the window. `core` must outlive this object;
    /// `frame` is the canvas's size in pixels.
    WebInput(const char* canvasSelector, HostCore& core, engine::Size frame);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Called from the event callbacks.
    void mouse(int type, int button, long clientX, long clientY);
    void touch(int type, int identifier, long clientX, long clientY);
    void key(bool pressed, bool repeat, const char* key, unsigned long keyCode);
    void visibility(bool hidden);

  private:
    /// Frame pixels of a point in the page's client coordinates.
    engine::Vec2 toFrame(long clientX, long clientY) const;

    const char* canvas_;
    HostCore& core_;
    engine::Size frame_;
};

}  // namespace app
