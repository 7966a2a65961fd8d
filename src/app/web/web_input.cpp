/*
 * Page events come in as plain numbers and strings. Pointer events get a phase and touch
 * coordinates and go to the core, while keys go straight to the director. Visibility and
 * orientation are kept as two flags, and switchBackground() derives one state from both after
 * either changes.
 */
#include "app/web/web_input.h"

#include <cstring>

#include "engine/director.h"
#include "engine/events.h"
#include "engine/view.h"

namespace {

bool isBackKey(const char* key) {
    return std::strcmp(key, "Escape") == 0 || std::strcmp(key, "Backspace") == 0 ||
           std::strcmp(key, "GoBack") == 0 || std::strcmp(key, "BrowserBack") == 0;
}

/// The game's touch coordinates of a point on the canvas.
engine::Vec2 toTouch(engine::Vec2 surface) {
    const engine::View* view = engine::Director::instance().view();
    // Before there is a view, the point passes through unconverted.
    return view ? view->surfaceToTouch(surface) : surface;
}

app::TouchPhase toPhase(int phase) {
    switch (phase) {
        case app::WebInput::kDown:
            return app::TouchPhase::Down;
        case app::WebInput::kMove:
            return app::TouchPhase::Move;
        case app::WebInput::kUp:
            return app::TouchPhase::Up;
        // kCancel and unknown numbers both land here, so an unexpected phase cancels a touch and
        // never starts one.
        default:
            return app::TouchPhase::Cancel;
    }
}

}  // namespace

namespace app {

void WebInput::mouse(int phase, engine::Vec2 surface) {
    core_.mouse(toPhase(phase), toTouch(surface));
}

void WebInput::touch(int phase, int identifier, engine::Vec2 surface) {
    core_.finger(toPhase(phase), identifier, toTouch(surface));
}

void WebInput::key(bool pressed, bool repeat, const char* key, unsigned long keyCode) {
    // A held key repeats its press in the browser; dropping the repeats leaves the director one
    // press and one release.
    if (repeat) {
        return;
    }
    auto& director = engine::Director::instance();
    const int code =
        isBackKey(key) ? engine::kKeyBack : engine::kKeyOther + static_cast<int>(keyCode);
    if (pressed) {
        director.keyPressed(code);
    } else {
        director.keyReleased(code);
    }
}

void WebInput::visibility(bool hidden) {
    hidden_ = hidden;
    switchBackground();
}

void WebInput::sideways(bool sideways) {
    sideways_ = sideways;
    switchBackground();
}

void WebInput::switchBackground() {
    // The core switches once per change, so a second reason to wait changes nothing.
    if (hidden_ || sideways_) {
        // One reason is enough: a page hidden while sideways and then shown again stays in the
        // background until the phone is upright.
        core_.enterBackground();
    } else {
        core_.enterForeground();
    }
}

}  // namespace app
