/*
 * Routes each SDL event to where it belongs: pointer and focus changes go to the host core, keys
 * to the director, and quit or resize requests into flags that the window loop reads. Mouse and
 * finger positions both pass through touchPoint, so they reach the game in the same coordinates.
 * The quit flag is never cleared, while the resize flag is cleared by being taken. The observer
 * hears of key releases and state requests from here, and of the rest through the core.
 */
#include "app/desktop/window_input.h"

#include "engine/director.h"
#include "engine/events.h"
#include "engine/view.h"

namespace app {

namespace {

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

}  // namespace

void WindowInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; their mouse copies are dropped.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                break;
            }
            core_.mouse(
                event.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Down : TouchPhase::Up,
                touchPoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Motion carries no button test, so moves are passed on whether or not the left button
            // is held.
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                core_.mouse(TouchPhase::Move, touchPoint(static_cast<float>(event.motion.x),
                                                         static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(event.tfinger);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(event.key);
            break;
        case SDL_WINDOWEVENT:
            window(event.window);
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            core_.enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            core_.enterForeground();
            break;
        default:
            break;
    }
}

// Scales the fractions up to window coordinates first, because touchPoint expects the same units
// as a mouse event has. The finger id goes along so that the core can tell simultaneous fingers
// apart.
void WindowInput::finger(const SDL_TouchFingerEvent& event) {
    // Fractions of the window.
    const TouchPhase phase = event.type == SDL_FINGERDOWN     ? TouchPhase::Down
                             : event.type == SDL_FINGERMOTION ? TouchPhase::Move
                                                              : TouchPhase::Up;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    core_.finger(
        phase, event.fingerId,
        touchPoint(event.x * static_cast<float>(width), event.y * static_cast<float>(height)));
}

// Works in two steps, window to output pixels and then output pixels to touch coordinates. In a
// 400 x 300 window with an 800 x 600 output, (100, 50) becomes (200, 100) before the view maps it.
// Without a renderer or a usable size the first step is skipped, and without a view the second is.
engine::Vec2 WindowInput::touchPoint(float x, float y) const {
    // Window coordinates to the renderer's output pixels, which a high-density display doubles.
    int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_Renderer* renderer = SDL_GetRenderer(window_);
    engine::Vec2 surface{x, y};
    if (renderer != nullptr &&
        SDL_GetRendererOutputSize(renderer, &pixelWidth, &pixelHeight) == 0 && windowWidth > 0 &&
        windowHeight > 0) {
        surface = {x * static_cast<float>(pixelWidth) / static_cast<float>(windowWidth),
                   y * static_cast<float>(pixelHeight) / static_cast<float>(windowHeight)};
    }
    const engine::View* view = engine::Director::instance().view();
    return view ? view->surfaceToTouch(surface) : surface;
}

void WindowInput::key(const SDL_KeyboardEvent& event) {
    // A held key counts as one press; the repeats SDL generates go neither to the game nor to the
    // window's own shortcuts.
    if (event.repeat != 0) {
        return;
    }
    auto& director = engine::Director::instance();
    const SDL_Keycode sym = event.keysym.sym;
    const bool pressed = event.type == SDL_KEYDOWN;
    // These keys belong to the window: they act on the press, and the release is swallowed too, so
    // the game never sees half of a keystroke.
    if (sym == SDLK_F2 || sym == SDLK_F3 || sym == SDLK_F11) {
        if (!pressed) {
            return;
        }
        if (sym == SDLK_F2) {
            if (observer_) {
                observer_->stateRequested();
            }
        } else if (sym == SDLK_F3) {
            director.setDisplayStats(!director.isDisplayStats());
        } else {
            // SDL_WINDOW_FULLSCREEN_DESKTOP is made of several bits, one of them shared with plain
            // fullscreen, so the whole mask has to match.
            const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                              SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        return;
    }
    const bool back = isBackKey(sym);
    const int code = back ? engine::kKeyBack : engine::kKeyOther + static_cast<int>(sym);
    if (pressed) {
        director.keyPressed(code);
    } else {
        director.keyReleased(code);
        // The observer is told after the director has dealt with the release, and gets SDL's key
        // rather than the engine's code.
        if (observer_) {
            observer_->keyReleased(sym, back);
        }
    }
}

void WindowInput::window(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        // Losing focus counts as background even while the window is still visible, which is why
        // the loop can be asked to redraw it there.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            core_.enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            core_.enterForeground();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Only noted here, so a burst of size events leads to one resize; a change made in the
            // background waits for the next foreground frame.
            resized_ = true;
            break;
        default:
            break;
    }
}

}  // namespace app
