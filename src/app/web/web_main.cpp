// laser-tap in a web page: the canvas, the frame loop on the browser's animation frames, and the
// page's hooks. Arguments come from the page's address (see index.html), as on the desktop.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/host/drawn_pictures.h"
#include "app/host/event_lines.h"
#include "app/host/frame_policy.h"
#include "app/host/host_core.h"
#include "app/host/options.h"
#include "app/host/state_dump.h"
#include "app/web/frame_stats.h"
#include "app/web/page_history.h"
#include "app/web/web_input.h"
#include "app/web/web_session.h"
#include "engine/director.h"
#include "platform/gles/gles_renderer.h"
#include "platform/web/page_files.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kAssetsDir = "/assets";
constexpr int kDumpFps = 60;

/// The page's viewport in CSS pixels, and whether it is a touch screen.
struct Viewport {
    engine::Size css;
    double ratio = 1;
    bool touch = false;

    /// The canvas's pixels when it fills the viewport.
    engine::Size pixels() const {
        return {std::max(1.0f, std::round(css.width * static_cast<float>(ratio))),
                std::max(1.0f, std::round(css.height * static_cast<float>(ratio)))};
    }
};

Viewport readViewport() {
    double width = 0, height = 0;
    emscripten_get_element_css_size(kCanvas, &width, &height);
    return {{static_cast<float>(width), static_cast<float>(height)},
            emscripten_get_device_pixel_ratio(),
            EM_ASM_INT({ return navigator.maxTouchPoints > 0 ? 1 : 0; }) != 0};
}

/// The surface the game's frame is laid out on at launch: a phone held sideways is laid out as
/// it will be held, upright.
engine::Size launchSurface(const Viewport& viewport) {
    const engine::Size pixels = viewport.pixels();
    return app::wantsUpright(viewport.css, viewport.touch)
               ? engine::Size{pixels.height, pixels.width}
               : pixels;
}

/// Everything the page runs; lives until the page goes.
struct WebHost {
    explicit WebHost(const Viewport& viewport)
        : out(stdout),
          session(kAssetsDir, launchSurface(viewport), out),
          core(session.app()),
          input(kCanvas, core) {}

    /// One animation frame; `now` is its time stamp in milliseconds, on emscripten_get_now()'s
    /// clock.
    void frame(double now);
    /// The canvas follows the viewport (a rotation, a toolbar shown or hidden, a zoom): its
    /// pixels, the frame's place on it, and the "turn upright" view of a phone held sideways.
    void follow(const Viewport& viewport);
    /// True, with the clock stopped, while the game waits for files.
    bool holdForFiles();

    app::EventLines out;
    app::WebSession session;
    platform::GlesRenderer renderer;
    app::HostCore core;
    app::WebInput input;
    /// Kept from the first time the test hook asks for them: a player's frames note nothing.
    app::FrameStats stats;
    bool statsAsked = false;
    int frameWidth = 1;
    int frameHeight = 1;
    bool sideways = false;
    /// Set by the test hook: the next frame notes what it draws.
    bool measureNext = false;
    std::string measured = "null";
    double last = emscripten_get_now();
    std::int64_t updates = 0;
    bool waiting = false;
    bool shownFirst = false;
};

WebHost* host = nullptr;

bool WebHost::holdForFiles() {
    // A screen whose pictures are still coming is neither played nor shown: the page keeps the
    // last frame under its loading bar, and the game goes on where it was once they are in.
    const bool waitingNow = session.waitingForFiles();
    if (waitingNow != waiting) {
        waiting = waitingNow;
        platform::showWaitingForFiles(waiting);
    }
    if (waiting) {
        core.restartClock();
    }
    return waiting;
}

void WebHost::frame(double now) {
    auto& director = engine::Director::instance();
    const double began = statsAsked ? emscripten_get_now() : 0;
    const double elapsedMs = now - last;
    last = now;
    if (holdForFiles()) {
        return;
    }
    for (int due = core.beginFrame(now / 1000); due > 0 && core.update(); --due) {
        ++updates;
    }
    // An update may have asked for pictures still to come.
    if (holdForFiles()) {
        return;
    }
    renderer.beginFrame(frameWidth, frameHeight);
    if (measureNext) {
        app::DrawnPictures drawn(renderer);
        director.draw(drawn);
        measured = drawn.json();
        measureNext = false;
    } else {
        director.draw(renderer);
    }
    session.drawBands(renderer);
    renderer.endFrame();
    if (!shownFirst) {
        shownFirst = true;
        platform::showFirstFrame();
    }
    app::reportScreenDepth();
    if (statsAsked) {
        stats.add(emscripten_get_now() - began, elapsedMs, renderer.drawCalls());
    }
}

void WebHost::follow(const Viewport& viewport) {
    const engine::Size pixels = viewport.pixels();
    frameWidth = static_cast<int>(pixels.width);
    frameHeight = static_cast<int>(pixels.height);
    emscripten_set_canvas_element_size(kCanvas, frameWidth, frameHeight);
    session.resize(pixels);
    const bool turned = app::wantsUpright(viewport.css, viewport.touch);
    if (turned != sideways) {
        sideways = turned;
        input.sideways(turned);
        emscripten_run_script(turned ? "Module.onSideways && Module.onSideways(true)"
                                     : "Module.onSideways && Module.onSideways(false)");
    }
}

/// Runs on each of the browser's animation frames, for as long as the page is open.
EM_BOOL runFrame(double time, void* /*data*/) {
    host->frame(time);
    return EM_TRUE;
}

EM_BOOL onResize(int /*type*/, const EmscriptenUiEvent* /*event*/, void* /*data*/) {
    if (host != nullptr) {
        host->follow(readViewport());
    }
    return EM_FALSE;
}

/// A WebGL2 context on the canvas, made current; false when the browser has none.
bool makeContext() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attributes);
    return context > 0 &&
           emscripten_webgl_make_context_current(context) == EMSCRIPTEN_RESULT_SUCCESS;
}

}  // namespace

extern "C" {

/// The game state as the headless runner's dump prints it, as JSON (for the page's test hook).
EMSCRIPTEN_KEEPALIVE const char* laser_tap_state() {
    static std::string text;
    if (host == nullptr) {
        return "null";
    }
    app::DumpContext context;
    context.frame = host->updates;
    context.fps = kDumpFps;
    context.audio = &host->session.audio();
    text = app::dumpState(context).dump();
    return text.c_str();
}

/// Has the next frame note what it draws (see laser_tap_drawn).
EMSCRIPTEN_KEEPALIVE void laser_tap_measure() {
    if (host != nullptr) {
        host->measureNext = true;
    }
}

/// What the last measured frame drew, as JSON: the canvas and the frame in pixels, the device
/// pixel ratio, and per picture the last quad's sides and the picture's pixels (DrawnPictures).
EMSCRIPTEN_KEEPALIVE const char* laser_tap_drawn() {
    static std::string text;
    if (host == nullptr) {
        return "null";
    }
    const engine::View* view = engine::Director::instance().view();
    const engine::Rect frame = view ? view->frameOnSurface() : engine::Rect{};
    text = "{\"surface\":[" + std::to_string(host->frameWidth) + "," +
           std::to_string(host->frameHeight) + "],\"frame\":[" + std::to_string(frame.x) + "," +
           std::to_string(frame.y) + "," + std::to_string(frame.width) + "," +
           std::to_string(frame.height) +
           "],\"ratio\":" + std::to_string(emscripten_get_device_pixel_ratio()) +
           ",\"sideways\":" + (host->sideways ? "true" : "false") +
           ",\"density\":" + std::to_string(host->session.density()) +
           ",\"pictures\":" + host->measured + "}";
    return text.c_str();
}

/// The browser's back: the game's back key; the depth of the screen it shows then (see
/// page_history.h).
EMSCRIPTEN_KEEPALIVE int laser_tap_back() {
    return host != nullptr ? app::pressBack() : -1;
}

/// The frame times since the last call, as JSON (see FrameStats); the first call starts the
/// count.
EMSCRIPTEN_KEEPALIVE const char* laser_tap_frame_stats() {
    static std::string text;
    if (host == nullptr) {
        return "null";
    }
    host->statsAsked = true;
    text = host->stats.report();
    return text.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const app::ParsedOptions parsed = app::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "laser-tap: %s\n", parsed.error.c_str());
    }
    const int level = parsed.error.empty() ? parsed.options.level : 0;

    // The canvas fills the page's viewport, in device pixels.
    const Viewport viewport = readViewport();
    const engine::Size pixels = viewport.pixels();
    emscripten_set_canvas_element_size(kCanvas, static_cast<int>(pixels.width),
                                       static_cast<int>(pixels.height));
    if (!makeContext()) {
        std::fprintf(stderr, "laser-tap: this browser cannot draw with WebGL2\n");
        EM_ASM({ Module['onNoWebGl'] && Module['onNoWebGl'](); });
        return 1;
    }

    host = new WebHost(viewport);
    if (!host->renderer.ready()) {
        return 1;
    }
    host->session.launch(level);
    host->follow(viewport);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onResize);
    emscripten_request_animation_frame_loop(runFrame, nullptr);
    return 0;
}
