#include "app/web/web_input.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "engine/director.h"
#include "engine/events.h"
#include "engine/view.h"

namespace {

// clang-format off
/// The canvas's box in client coordinates: left, top, width, height.
EM_JS(void, canvas_client_box, (const char* selector, double* box), {
    var rect = document.querySelector(UTF8ToString(selector)).getBoundingClientRect();
    HEAPF64[box >> 3] = rect.left;
    HEAPF64[(box >> 3) + 1] = rect.top;
    HEAPF64[(box >> 3) + 2] = rect.width;
    HEAPF64[(box >> 3) + 3] = rect.height;
});
// clang-format on

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* input) {
    static_cast<app::WebInput*>(input)->mouse(type, event->button, event->clientX, event->clientY);
    return EM_FALSE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* input) {
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        if (point.isChanged) {
            static_cast<app::WebInput*>(input)->touch(type, static_cast<int>(point.identifier),
                                                      point.clientX, point.clientY);
        }
    }
    // Handled: the browser sends no mouse events for these touches.
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* input) {
    static_cast<app::WebInput*>(input)->key(type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat != 0,
                                            event->key, event->keyCode);
    // Backspace would otherwise be the browser's own.
    return std::strcmp(event->key, "Backspace") == 0 ? EM_TRUE : EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* input) {
    static_cast<app::WebInput*>(input)->visibility(event->hidden != 0);
    return EM_FALSE;
}

bool isBackKey(const char* key) {
    return std::strcmp(key, "Escape") == 0 || std::strcmp(key, "Backspace") == 0 ||
           std::strcmp(key, "GoBack") == 0 || std::strcmp(key, "BrowserBack") == 0;
}

}  // namespace

namespace app {

WebInput::WebInput(const char* canvasSelector, HostCore& core)
    : canvas_(canvasSelector), core_(core) {
    emscripten_set_mousedown_callback(canvas_, this, true, onMouse);
    // Moves and releases are followed outside the canvas too, so a drag never sticks.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onMouse);
    emscripten_set_touchstart_callback(canvas_, this, true, onTouch);
    emscripten_set_touchmove_callback(canvas_, this, true, onTouch);
    emscripten_set_touchend_callback(canvas_, this, true, onTouch);
    emscripten_set_touchcancel_callback(canvas_, this, true, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
    emscripten_set_visibilitychange_callback(this, true, onVisibility);
}

WebInput::~WebInput() {
    emscripten_html5_remove_all_event_listeners();
}

engine::Vec2 WebInput::toTouch(long clientX, long clientY) const {
    double box[4] = {0, 0, 1, 1};
    canvas_client_box(canvas_, box);
    const double width = box[2] > 0 ? box[2] : 1;
    const double height = box[3] > 0 ? box[3] : 1;
    int pixelWidth = 1, pixelHeight = 1;
    emscripten_get_canvas_element_size(canvas_, &pixelWidth, &pixelHeight);
    const engine::Vec2 surface{
        static_cast<float>((static_cast<double>(clientX) - box[0]) * pixelWidth / width),
        static_cast<float>((static_cast<double>(clientY) - box[1]) * pixelHeight / height)};
    const engine::View* view = engine::Director::instance().view();
    return view ? view->surfaceToTouch(surface) : surface;
}

void WebInput::mouse(int type, int button, long clientX, long clientY) {
    const engine::Vec2 at = toTouch(clientX, clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        core_.mouse(TouchPhase::Move, at);
    } else if (button == 0) {
        core_.mouse(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? TouchPhase::Down : TouchPhase::Up, at);
    }
}

void WebInput::touch(int type, int identifier, long clientX, long clientY) {
    const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Down
                             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Move
                             : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Up
                                                                  : TouchPhase::Cancel;
    core_.finger(phase, identifier, toTouch(clientX, clientY));
}

void WebInput::key(bool pressed, bool repeat, const char* key, unsigned long keyCode) {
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
        core_.enterBackground();
    } else {
        core_.enterForeground();
    }
}

}  // namespace app
