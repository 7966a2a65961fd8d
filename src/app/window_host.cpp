#include "app/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "app/event_lines.h"
#include "app/game_session.h"
#include "app/stats_overlay.h"
#include "app/window_input.h"
#include "engine/director.h"
#include "platform/sdl/sdl_audio_engine.h"
#include "platform/sdl/sdl_renderer.h"

namespace app {

namespace {

/// Share of the usable display height the default window takes, and its width : height.
constexpr double kDisplayShare = 0.9;
constexpr double kPortraitAspect = 9.0 / 16.0;
/// Most game time one displayed frame may catch up on.
constexpr double kMaxCatchUpSeconds = 0.1;
constexpr double kDefaultStep = 1.0 / 60;
constexpr Uint32 kBackgroundWaitMs = 100;

int noDisplay() {
    std::fprintf(stderr,
                 "laser-tap: no display available (%s); to play without a window use "
                 "--headless --script FILE\n",
                 SDL_GetError());
    return 1;
}

/// The window size: the one asked for, else a 9:16 portrait that fits the usable display.
SDL_Point windowSize(const Options& options) {
    if (options.windowWidth > 0) {
        return {options.windowWidth, options.windowHeight};
    }
    SDL_Rect usable{0, 0, kDefaultHeadlessWidth, kDefaultHeadlessHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return {kDefaultHeadlessWidth, kDefaultHeadlessHeight};
    }
    double height = usable.h * kDisplayShare;
    double width = height * kPortraitAspect;
    if (width > usable.w * kDisplayShare) {
        width = usable.w * kDisplayShare;
        height = width / kPortraitAspect;
    }
    return {std::max(1, static_cast<int>(width)), std::max(1, static_cast<int>(height))};
}

/// Accelerated with vsync, else accelerated, else software; `vsync` tells which came.
SDL_Renderer* createRenderer(SDL_Window* window, bool& vsync) {
    vsync = true;
    if (SDL_Renderer* r =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) {
        return r;
    }
    vsync = false;
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
        return r;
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

/// Runs frames until the player leaves: fixed updates of the frame interval against the real
/// clock, one draw per displayed frame.
void loop(GameSession& session, SDL_Window* window, SDL_Renderer* sdlRenderer, bool vsync,
          engine::Size frame) {
    auto& director = engine::Director::instance();
    platform::SdlRenderer renderer(sdlRenderer);
    StatsOverlay stats(session.fonts());
    WindowInput input(window, session.app(), frame);
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double lag = 0;

    while (!input.quitRequested() && !session.quitRequested()) {
        SDL_Event event;
        // In the background nothing moves: wait for events instead of redrawing at full rate.
        const bool minimized = (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
        if ((minimized || input.inBackground()) &&
            SDL_WaitEventTimeout(&event, kBackgroundWaitMs)) {
            input.handle(event);
        }
        while (!input.quitRequested() && !session.quitRequested() && SDL_PollEvent(&event)) {
            input.handle(event);
        }
        if (input.quitRequested() || session.quitRequested()) {
            break;
        }

        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last) / ticksPerSecond;
        last = now;
        if (input.takeResumed() || !director.isAnimating()) {
            lag = 0;
        } else {
            const double step =
                director.animationInterval() > 0 ? director.animationInterval() : kDefaultStep;
            lag = std::min(lag + elapsed, kMaxCatchUpSeconds);
            while (lag >= step && director.isAnimating() && !session.quitRequested()) {
                director.update(static_cast<float>(step));
                lag -= step;
            }
        }
        if (director.isDisplayStats()) {
            stats.countFrame(elapsed);
        }

        SDL_SetRenderDrawColor(sdlRenderer, 0, 0, 0, 255);
        SDL_RenderClear(sdlRenderer);
        director.draw(renderer);
        if (director.isDisplayStats()) {
            stats.draw(renderer, frame.height);
        }
        SDL_RenderPresent(sdlRenderer);
        if (!vsync) {
            // Without vsync, pace the loop near the frame interval instead of spinning.
            const double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
            const double rest = kDefaultStep - spent;
            if (rest > 0.001) {
                SDL_Delay(static_cast<Uint32>(rest * 1000));
            }
        }
    }
}

}  // namespace

int runWindow(const Options& options, const RunPaths& paths) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SdlVideo video;
    if (!video.hasDisplay()) {
        return noDisplay();
    }
    const SDL_Point size = windowSize(options);
    SDL_Window* window =
        SDL_CreateWindow("laser-tap", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                         size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        return noDisplay();
    }
    bool vsync = false;
    SDL_Renderer* renderer = createRenderer(window, vsync);
    if (renderer == nullptr) {
        SDL_DestroyWindow(window);
        return noDisplay();
    }
    // The frame keeps its launch size; a resized window scales it to fit, with bars.
    SDL_RenderSetLogicalSize(renderer, size.x, size.y);
    const engine::Size frame{static_cast<float>(size.x), static_cast<float>(size.y)};

    {
        platform::SdlAudioEngine sound(paths.assetsDir.string());
        // No audio device: the game still plays, silently.
        sound.open();
        EventLines out(stdout);
        GameSession::Config config;
        config.assetsDir = paths.assetsDir.string();
        config.dataDir = paths.dataDir;
        config.frame = frame;
        config.sound = &sound;
        GameSession session(config, out);
        session.launch(options.level);
        loop(session, window, renderer, vsync, frame);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return 0;
}

}  // namespace app
