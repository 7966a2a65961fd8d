#pragma once

#include <SDL.h>

#include <map>
#include <utility>

#include "engine/application.h"
#include "engine/geometry.h"

namespace app {

/// Told of every input the window hands to the game, as it is handed over.
class InputObserver {
  public:
    virtual ~InputObserver() = default;
    /// Touches in frame pixels (origin top-left).
    virtual void touchBegan(int id, engine::Vec2 at) = 0;
    virtual void touchMoved(int id, engine::Vec2 at) = 0;
    virtual void touchEnded(int id, engine::Vec2 at) = 0;
    /// A key given to the game was released; `back` when it is the back key.
    virtual void keyReleased(SDL_Keycode key, bool back) = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    /// The player asked for the game's state (F2).
    virtual void stateRequested() = 0;
};

/// Turns the window's SDL events into the game's input and lifecycle calls: the left mouse
/// button is touch 0, fingers are touches 1 and up; Escape, Backspace and AC Back are the back
/// key; losing focus or being minimised or hidden sends the app to the background (once), getting
/// it back brings it to the foreground (once); F3 toggles the statistics display, F11 fullscreen,
/// and F2 asks the observer for the game's state. Events are delivered as they come, between
/// frames.
class WindowInput {
  public:
    /// `window` and `app` must outlive this object. `frame` is the frame size in pixels the
    /// renderer's logical size maps the window onto.
    WindowInput(SDL_Window* window, engine::Application& app, engine::Size frame)
        : window_(window), app_(app), frame_(frame) {}

    void handle(const SDL_Event& event);
    /// `observer` (null for none) hears of every input from now on; it must outlive this object.
    void observe(InputObserver* observer) { observer_ = observer; }

    bool quitRequested() const { return quit_; }
    bool inBackground() const { return background_; }
    /// True once after a return from the background, so the host restarts its clock.
    bool takeResumed() { return std::exchange(resumed_, false); }

  private:
    void key(const SDL_KeyboardEvent& event);
    void window(const SDL_WindowEvent& event);
    void finger(const SDL_TouchFingerEvent& event);
    /// Hands a touch to the game and tells the observer.
    void touchBegan(int id, engine::Vec2 at);
    void touchMoved(int id, engine::Vec2 at);
    void touchEnded(int id, engine::Vec2 at);
    void enterBackground();
    void enterForeground();

    SDL_Window* window_;
    engine::Application& app_;
    engine::Size frame_;
    InputObserver* observer_ = nullptr;
    bool mouseDown_ = false;
    /// SDL finger ids to touch ids.
    std::map<SDL_FingerID, int> fingers_;
    bool quit_ = false;
    bool background_ = false;
    bool resumed_ = false;
};

}  // namespace app
