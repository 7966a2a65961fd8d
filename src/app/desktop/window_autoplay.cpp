/*
 * Turns the autoplayer's moves into left button events in SDL's queue, at most one per call, and
 * stops asking for moves once the play is done or has failed.
 */
#include "app/desktop/window_autoplay.h"

#include "engine/log.h"

namespace app {

void WindowAutoplay::push(bool down, engine::Vec2 at) {
    // The renderer maps window positions back to frame pixels as the event is pushed.
    int x = 0, y = 0;
    // The inverse of that mapping, so the event comes back out at the frame pixel the player
    // chose.
    SDL_RenderLogicalToWindow(renderer_, at.x, at.y, &x, &y);
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(window_);
    // Must differ from SDL_TOUCH_MOUSEID, because WindowInput drops button events that carry that
    // id.
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void WindowAutoplay::beforeEvents(std::int64_t frames) {
    using Kind = Autoplayer::Move::Kind;
    // Checked before the player is asked, so a failure is warned about once however often this is
    // called.
    if (over_) {
        return;
    }
    const Autoplayer::Move move = player_.next(frames);
    switch (move.kind) {
        case Kind::Down:
        case Kind::Up:
            push(move.kind == Kind::Down, move.at);
            break;
        case Kind::Failed:
            engine::warn("autoplay: %s", player_.failure().c_str());
            failed_ = true;
            over_ = true;
            break;
        case Kind::Done:
            over_ = true;
            break;
        case Kind::None:
            break;
    }
}

}  // namespace app
