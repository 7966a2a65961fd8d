#pragma once

#include <map>
#include <utility>

#include "engine/application.h"
#include "engine/geometry.h"

namespace app {

/// Turns the page's events into the game's input and lifecycle calls: the left mouse button is
/// touch 0, fingers are touches 1 and up (a handled touch suppresses the browser's mouse copy of
/// it, so nothing arrives twice); Escape and Backspace are the back key; the page hidden sends
/// the app to the background (once), shown again brings it to the foreground (once).
class WebInput {
  public:
    /// Listens on the canvas `canvasSelector` and the window. `app` must outlive this object;
    /// `frame` is the canvas's size in pixels.
    WebInput(const char* canvasSelector, engine::Application& app, engine::Size frame);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    bool inBackground() const { return background_; }
    /// True once after a return from the background, so the host restarts its clock.
    bool takeResumed() { return std::exchange(resumed_, false); }

    // Called from the event callbacks.
    void mouse(int type, int button, long clientX, long clientY);
    void touch(int type, int identifier, long clientX, long clientY);
    void key(bool pressed, bool repeat, const char* key, unsigned long keyCode);
    void visibility(bool hidden);

  private:
    /// Frame pixels of a point in the page's client coordinates.
    engine::Vec2 toFrame(long clientX, long clientY) const;

    const char* canvas_;
    engine::Application& app_;
    engine::Size frame_;
    bool mouseDown_ = false;
    /// Browser touch identifiers to touch ids.
    std::map<int, int> fingers_;
    bool background_ = false;
    bool resumed_ = false;
};

}  // namespace app
