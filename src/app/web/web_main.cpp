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

#include "app/host/event_lines.h"
#include "app/host/host_core.h"
#include "app/host/options.h"
#include "app/host/state_dump.h"
#include "app/web/frame_stats.h"
#include "app/web/web_input.h"
#include "app/web/web_session.h"
#include "engine/director.h"
#include "platform/gles/gles_renderer.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kAssetsDir = "/assets";
constexpr int kDumpFps = 60;

/// Everything the page runs; lives until the page goes.
struct WebHost {
    WebHost(engine::Size frameSize, int width, int height)
        : out(stdout),
          session(kAssetsDir, frameSize, out),
          core(session.app()),
          input(kCanvas, core, frameSize),
          frameWidth(width),
          frameHeight(height) {}

    void frame();

    app::EventLines out;
    app::WebSession session;
    platform::GlesRenderer renderer;
    app::HostCore core;
    app::WebInput input;
    app::FrameStats stats;
    int frameWidth;
    int frameHeight;
    double last = emscripten_get_now();
    std::int64_t updates = 0;
};

WebHost* host = nullptr;

void WebHost::frame() {
    auto& director = engine::Director::instance();
    const double now = emscripten_get_now();
    const double elapsedMs = now - last;
    last = now;
    for (int due = core.beginFrame(now / 1000); due > 0 && core.update(); --due) {
        ++updates;
    }
    renderer.beginFrame(frameWidth, frameHeight);
    director.draw(renderer);
    renderer.endFrame();
    stats.add(emscripten_get_now() - now, elapsedMs);
}

void runFrame() {
    host->frame();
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

/// The frame times since the last call, as JSON (see FrameStats).
EMSCRIPTEN_KEEPALIVE const char* laser_tap_frame_stats() {
    static std::string text;
    text = host != nullptr ? host->stats.report() : "null";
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

    // The canvas as laid out by the page, in device pixels.
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    emscripten_set_canvas_element_size(kCanvas, width, height);
    if (!makeContext()) {
        std::fprintf(stderr, "laser-tap: this browser cannot draw with WebGL2\n");
        EM_ASM({ Module['onNoWebGl'] && Module['onNoWebGl'](); });
        return 1;
    }

    host = new WebHost({static_cast<float>(width), static_cast<float>(height)}, width, height);
    if (!host->renderer.ready()) {
        return 1;
    }
    host->session.launch(level);
    emscripten_set_main_loop(runFrame, 0, false);
    return 0;
}
