#include "app/window_host.h"

#include <SDL.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/event_lines.h"
#include "app/frame_pacer.h"
#include "app/game_session.h"
#include "app/opengl_probe.h"
#include "app/renderer_choice.h"
#include "app/stats_overlay.h"
#include "app/trace_target.h"
#include "app/window_fit.h"
#include "app/window_input.h"
#include "engine/director.h"
#include "platform/sdl/sdl_audio_engine.h"
#include "platform/sdl/sdl_renderer.h"

namespace app {

namespace {

constexpr double kDefaultStep = 1.0 / 60;
/// How long one wait for events lasts while nothing is shown.
constexpr int kBackgroundWaitMs = 250;

int noDisplay() {
    std::fprintf(stderr,
                 "laser-tap: no display available (%s); to play without a window use "
                 "--headless --script FILE\n",
                 SDL_GetError());
    return 1;
}

/// The window size for the usable display area, saying so when a requested size is shrunk.
PixelSize windowSize(const Options& options) {
    std::optional<PixelSize> requested;
    if (options.windowWidth > 0) {
        requested = PixelSize{options.windowWidth, options.windowHeight};
    }
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return requested.value_or(PixelSize{kDefaultHeadlessWidth, kDefaultHeadlessHeight});
    }
    const WindowFit fit = fitWindow({usable.w, usable.h}, requested);
    if (fit.shrunk) {
        std::fprintf(stderr,
                     "laser-tap: a %dx%d window does not fit the %dx%d display; it opens at "
                     "%dx%d\n",
                     requested->width, requested->height, usable.w, usable.h, fit.size.width,
                     fit.size.height);
    }
    return fit.size;
}

/// The kind asked for or chosen from the OpenGL driver. The software renderer draws straight
/// into the window's own framebuffer, not through OpenGL.
RendererKind pickRenderer(RendererRequest request) {
    const RendererKind kind = chooseRenderer(
        request, request == RendererRequest::Auto ? probeOpenGlRenderer() : std::nullopt);
    if (kind == RendererKind::Software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    return kind;
}

/// The renderer of that kind; `vsync` tells whether presents were asked to wait for the display.
/// A GPU renderer that cannot be made falls back to the software one.
SDL_Renderer* createRenderer(SDL_Window* window, RendererKind kind, bool& vsync) {
    vsync = false;
    if (kind == RendererKind::Gpu) {
        if (SDL_Renderer* r = SDL_CreateRenderer(
                window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) {
            vsync = true;
            return r;
        }
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
            return r;
        }
        std::fprintf(stderr, "laser-tap: no GPU renderer (%s); drawing in software\n",
                     SDL_GetError());
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

/// SDL's video subsystem while it lives.
class SdlVideo {
  public:
    SdlVideo() : initialised_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~SdlVideo() {
        if (initialised_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        // Also lets go of what SDL's helpers (the desktop bus among them) still hold.
        SDL_Quit();
    }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    /// A display to open a window on. SDL falls back to drivers that draw nowhere when no window
    /// system answers; those count only when SDL_VIDEODRIVER asks for them by name.
    bool hasDisplay() const {
        if (!initialised_) {
            return false;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        const bool drawsNowhere = driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 ||
                                                        SDL_strcmp(driver, "dummy") == 0);
        if (drawsNowhere && (asked == nullptr || SDL_strcasestr(asked, driver) == nullptr)) {
            SDL_SetError("no window system answered; only SDL's %s video driver is left", driver);
            return false;
        }
        return SDL_GetNumVideoDisplays() > 0;
    }

  private:
    bool initialised_;
};

/// Minimised or hidden: nothing of the window can be seen.
bool unseen(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

/// The frame loop: events between frames, fixed updates paced by `FramePacer`, one draw per
/// frame. In the background it only waits for events, drawing nothing (a visible window is
/// redrawn when uncovered).
class WindowLoop {
  public:
    WindowLoop(GameSession& session, SDL_Window* window, SDL_Renderer* sdlRenderer, bool vsync,
               engine::Size frame)
        : session_(session),
          window_(window),
          sdlRenderer_(sdlRenderer),
          renderer_(sdlRenderer),
          stats_(session.fonts()),
          input_(window, session.app(), frame),
          frame_(frame),
          pacer_(clock_, step(), vsync) {}

    void run() {
        auto& director = engine::Director::instance();
        double lastFrame = clock_.now();
        while (!quitting()) {
            if (input_.inBackground() || unseen(window_)) {
                waitInBackground();
                continue;
            }
            SDL_Event event;
            while (!quitting() && SDL_PollEvent(&event)) {
                input_.handle(event);
            }
            if (quitting()) {
                break;
            }
            if (input_.takeResumed() || !director.isAnimating()) {
                pacer_.restart();
            }
            const int updates = pacer_.beginFrame();
            for (int i = 0; i < updates && director.isAnimating() && !quitting(); ++i) {
                director.update(static_cast<float>(step()));
            }
            const double now = clock_.now();
            if (director.isDisplayStats()) {
                stats_.countFrame(now - lastFrame);
            }
            lastFrame = now;
            draw();
            pacer_.endFrame();
        }
        // Gone from the screen at once; the rest of the shutdown happens out of sight.
        SDL_HideWindow(window_);
    }

  private:
    static double step() {
        const double interval = engine::Director::instance().animationInterval();
        return interval > 0 ? interval : kDefaultStep;
    }

    bool quitting() const { return input_.quitRequested() || session_.quitRequested(); }

    void waitInBackground() {
        SDL_Event event;
        bool exposed = false;
        if (SDL_WaitEventTimeout(&event, kBackgroundWaitMs)) {
            do {
                exposed = exposed || (event.type == SDL_WINDOWEVENT &&
                                      event.window.event == SDL_WINDOWEVENT_EXPOSED);
                input_.handle(event);
            } while (!quitting() && SDL_PollEvent(&event));
        }
        pacer_.restart();
        if (exposed && !quitting() && !unseen(window_)) {
            draw();
        }
    }

    void draw() {
        auto& director = engine::Director::instance();
        SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
        SDL_RenderClear(sdlRenderer_);
        director.draw(renderer_);
        if (director.isDisplayStats()) {
            stats_.draw(renderer_, frame_.height);
        }
        SDL_RenderPresent(sdlRenderer_);
    }

    GameSession& session_;
    SDL_Window* window_;
    SDL_Renderer* sdlRenderer_;
    platform::SdlRenderer renderer_;
    StatsOverlay stats_;
    WindowInput input_;
    engine::Size frame_;
    SystemFrameClock clock_;
    FramePacer pacer_;
};

}  // namespace

int runWindow(const Options& options, const RunPaths& paths) {
    std::string error;
    TraceTarget trace(options.trace, error);
    if (!trace.ok()) {
        std::fprintf(stderr, "laser-tap: %s\n", error.c_str());
        return 2;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SdlVideo video;
    if (!video.hasDisplay()) {
        return noDisplay();
    }
    const RendererKind kind = pickRenderer(options.renderer);
    const PixelSize size = windowSize(options);
    SDL_Window* window =
        SDL_CreateWindow("laser-tap", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                         size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        return noDisplay();
    }
    bool vsync = false;
    SDL_Renderer* renderer = createRenderer(window, kind, vsync);
    if (renderer == nullptr) {
        SDL_DestroyWindow(window);
        return noDisplay();
    }
    // The frame keeps its launch size; a resized window scales it to fit, with bars.
    SDL_RenderSetLogicalSize(renderer, size.width, size.height);
    const engine::Size frame{static_cast<float>(size.width), static_cast<float>(size.height)};

    {
        platform::SdlAudioEngine sound(paths.assetsDir.string());
        // No audio device: the game still plays, silently.
        sound.open();
        EventLines out(trace.stream());
        GameSession::Config config;
        config.assetsDir = paths.assetsDir.string();
        config.dataDir = paths.dataDir;
        config.frame = frame;
        config.sound = &sound;
        // Warnings always reach stderr, once.
        config.warnings = trace.isStderr() ? nullptr : stderr;
        GameSession session(config, out);
        session.launch(options.level);
        WindowLoop(session, window, renderer, vsync, frame).run();
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return 0;
}

}  // namespace app
