// laser-tap in a web page: the canvas, the frame loop on the browser's animation frames, and the
// page's hooks. It runs in the page's game worker, on the canvas the page handed over, or on the
// page's own thread where a worker cannot draw (page/game_side.js); either way it reaches the page
// only through Module's services, and the page's events come in through the functions below.
// Arguments come from the page's address (see index.html), as on the desktop.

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

// clang-format off
/// The viewport the page last told of (Module.viewport): CSS width and height, the device pixel
/// ratio, and 1 on a touch screen.
EM_JS(void, read_page_viewport, (double* out), {
    var viewport = Module['viewport'];
    HEAPF64[out >> 3] = viewport.width;
    HEAPF64[(out >> 3) + 1] = viewport.height;
    HEAPF64[(out >> 3) + 2] = viewport.ratio;
    HEAPF64[(out >> 3) + 3] = viewport.touch ? 1 : 0;
});

EM_JS(void, set_canvas_size, (int width, int height), {
    Module['canvas'].width = width;
    Module['canvas'].height = height;
});

/// The WebGL2 context the game's side made early on Module.canvas (the page's canvas, or the one
/// it handed over to the worker: see page/game_side.js), made current; 0 when the browser has
/// none. It is taken as it is: asked again, one browser refuses a worker's canvas.
EM_JS(int, make_canvas_context, (), {
    var context = Module['canvasContext'];
    if (!context) return 0;
    var handle = GL.registerContext(context, {majorVersion: 2, minorVersion: 0});
    return handle && GL.makeContextCurrent(handle) ? 1 : 0;
});
// clang-format on

Viewport readViewport() {
    double values[4] = {1, 1, 1, 0};
    read_page_viewport(values);
    return {
        {static_cast<float>(values[0]), static_cast<float>(values[1])}, values[2], values[3] != 0};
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
          input(core) {}

    /// One animation frame; `now` is its time stamp in milliseconds, on emscripten_get_now()'s
    /// clock.
    void frame(double now);
    /// The canvas follows the viewport (a rotation, a toolbar shown or hidden, a zoom): its
    /// pixels, the frame's place on it, and the "turn upright" view of a phone held sideways.
    void follow(const Viewport& viewport);
    /// True, with the clock stopped, while the game waits for files.
    bool holdForFiles();
    /// A point on the canvas given as fractions of its width and height, in its pixels.
    engine::Vec2 onCanvas(double x, double y) const {
        return {static_cast<float>(x * frameWidth), static_cast<float>(y * frameHeight)};
    }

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
    double ratio = 1;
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
    // A hidden page shows nothing: where the browser still gives the game's worker its animation
    // frames then, none is drawn (the game is in the background meanwhile).
    if (input.hidden()) {
        return;
    }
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
    ratio = viewport.ratio;
    set_canvas_size(frameWidth, frameHeight);
    session.resize(pixels);
    const bool turned = app::wantsUpright(viewport.css, viewport.touch);
    if (turned != sideways) {
        sideways = turned;
        input.sideways(turned);
        EM_ASM({ Module['onSideways'](!!$0); }, turned);
    }
}

/// Runs on each of the browser's animation frames, for as long as the page is open.
EM_BOOL runFrame(double time, void* /*data*/) {
    host->frame(time);
    return EM_TRUE;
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
           std::to_string(frame.height) + "],\"ratio\":" + std::to_string(host->ratio) +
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

// The page's events (page/page_input.js); a point is given as fractions of the canvas's box.

EMSCRIPTEN_KEEPALIVE void laser_tap_mouse(int phase, double x, double y) {
    if (host != nullptr) {
        host->input.mouse(phase, host->onCanvas(x, y));
    }
}

EMSCRIPTEN_KEEPALIVE void laser_tap_touch(int phase, int identifier, double x, double y) {
    if (host != nullptr) {
        host->input.touch(phase, identifier, host->onCanvas(x, y));
    }
}

EMSCRIPTEN_KEEPALIVE void laser_tap_key(int pressed, int repeat, const char* key, int keyCode) {
    if (host != nullptr) {
        host->input.key(pressed != 0, repeat != 0, key, static_cast<unsigned long>(keyCode));
    }
}

EMSCRIPTEN_KEEPALIVE void laser_tap_visibility(int hidden) {
    if (host != nullptr) {
        host->input.visibility(hidden != 0);
    }
}

/// Module.viewport changed (a rotation, a toolbar shown or hidden, a zoom).
EMSCRIPTEN_KEEPALIVE void laser_tap_viewport() {
    if (host != nullptr) {
        host->follow(readViewport());
    }
}

/// The page wrote `text` into localStorage's `key` (`kept` 1), or it was refused (0): the answer
/// to a write handed on from the game's worker (see LocalStorageStore).
EMSCRIPTEN_KEEPALIVE void laser_tap_storage_answer(const char* key, const char* text, int kept) {
    if (host != nullptr) {
        host->session.storeAnswered(key, text, kept != 0);
    }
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
    set_canvas_size(static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    if (make_canvas_context() == 0) {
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
    emscripten_request_animation_frame_loop(runFrame, nullptr);
    return 0;
}
