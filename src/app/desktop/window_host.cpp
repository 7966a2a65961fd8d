#include "app/desktop/window_host.h"

#include <SDL.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/opengl_probe.h"
#include "app/desktop/renderer_choice.h"
#include "app/desktop/session_recorder.h"
#include "app/desktop/trace_target.h"
#include "app/desktop/window_autoplay.h"
#include "app/desktop/window_fit.h"
#include "app/desktop/window_loop.h"
#include "app/desktop/window_manager.h"
#include "app/host/event_lines.h"
#include "app/host/frame_policy.h"
#include "app/host/sdl/game_session.h"
#include "app/host/state_dump.h"
#include "engine/log.h"
#include "platform/sdl/sdl_audio_engine.h"
#include "shell/globals.h"

namespace app {

namespace {

/// Allocations from this size on get pages of their own.
constexpr int kLeastMappedBytes = 256 << 10;

/// Updates a second of the window's fixed step, as a replay's --fps.
constexpr int kRecordedFps = 60;

constexpr const char* kUnsavedMessage =
    "Some levels you opened in this session could not be saved: the data folder cannot be "
    "written, or another copy of the game kept it locked. They will be locked again at the next "
    "start.";

/// A message the player must see before the window goes: a message box over the window.
void tellPlayer(const WindowHooks& hooks, SDL_Window* window, const char* message) {
    if (hooks.tellPlayer) {
        hooks.tellPlayer(message);
    } else if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "laser-tap", message, window) !=
               0) {
        std::fprintf(stderr, "laser-tap: %s\n", message);
    }
}

std::string sizeText(PixelSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

int noDisplay() {
    std::fprintf(stderr,
                 "laser-tap: no display available (%s); to play without a window use "
                 "--headless --script FILE\n",
                 SDL_GetError());
    return 1;
}

/// The size asked for on the command line, if any.
std::optional<PixelSize> requestedSize(const Options& options) {
    if (options.windowWidth <= 0) {
        return std::nullopt;
    }
    return PixelSize{options.windowWidth, options.windowHeight};
}

/// The display's usable area (without panels), less the window's frame once the window manager
/// has framed it.
std::optional<PixelSize> usableArea(SDL_Window* window) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return std::nullopt;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window != nullptr && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
        usable.w -= left + right;
        usable.h -= top + bottom;
    }
    return PixelSize{usable.w, usable.h};
}

/// Gives the window manager a moment to frame a new window: its title bar and borders are known
/// only once it has put them around the window, after the window was mapped.
void waitForFrame(SDL_Window* window) {
    constexpr Uint32 kLongestWaitMs = 250;
    const Uint32 start = SDL_GetTicks();
    int top = 0;
    while (SDL_GetTicks() - start < kLongestWaitMs) {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window, &top, nullptr, nullptr, nullptr) == 0 && top > 0) {
            return;
        }
        SDL_Delay(5);
    }
}

/// Moves a framed window so that its frame, title bar included, lies within the display's usable
/// area. Window managers differ in whether a requested position is the window's or its frame's,
/// so the window is placed, looked at where it landed, and moved by what stuck out.
void keepFrameOnScreen(SDL_Window* window) {
    SDL_Rect usable{};
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 ||
        SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
        return;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const int askedX = usable.x + left + (usable.w - left - right - width) / 2;
    const int askedY = usable.y + top + (usable.h - top - bottom - height) / 2;
    SDL_SetWindowPosition(window, askedX, askedY);
    constexpr Uint32 kSettleMs = 100;
    const Uint32 start = SDL_GetTicks();
    int x = askedX, y = askedY;
    while (SDL_GetTicks() - start < kSettleMs) {
        SDL_PumpEvents();
        SDL_Delay(5);
    }
    SDL_GetWindowPosition(window, &x, &y);
    const int below = y + height + bottom - (usable.y + usable.h);
    const int above = usable.y - (y - top);
    const int shift = below > 0 ? -std::min(below, std::max(0, -above)) : (above > 0 ? above : 0);
    if (shift != 0) {
        SDL_SetWindowPosition(window, askedX, askedY + shift);
    }
}

/// Opens the window at the size that fits the usable area as far as it is known before the window
/// manager frames the window; `fit` says the size and whether a requested one shrank.
SDL_Window* openWindow(const Options& options, WindowFit& fit, PixelSize& fittedTo) {
    const std::optional<PixelSize> requested = requestedSize(options);
    const std::optional<PixelSize> area = usableArea(nullptr);
    fit = WindowFit{requested.value_or(PixelSize{kDefaultHeadlessWidth, kDefaultHeadlessHeight})};
    if (area) {
        fit = fitWindow(*area, requested);
        fittedTo = *area;
    }
    return SDL_CreateWindow("laser-tap", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            fit.size.width, fit.size.height,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

/// Once the window shows: fits it again when its frame is known and keeps the frame on the screen,
/// saying so in one line in `notes` when a requested size had to shrink. Returns its size.
PixelSize placeWindow(SDL_Window* window, const Options& options, WindowFit fit, PixelSize fittedTo,
                      std::vector<std::string>& notes) {
    const std::optional<PixelSize> requested = requestedSize(options);
    // Where no window manager runs the window stays as it opened: no frame comes to wait for.
    const bool managed = mayBeFramed(window);
    if (managed) {
        waitForFrame(window);
    }
    const std::optional<PixelSize> area = managed ? usableArea(window) : std::nullopt;
    if (area) {
        const WindowFit framed = fitWindow(*area, requested);
        if (framed.size != fit.size) {
            fit = framed;
            fittedTo = *area;
            SDL_SetWindowSize(window, fit.size.width, fit.size.height);
        }
        keepFrameOnScreen(window);
    }
    if (fit.shrunk) {
        notes.push_back("a " + sizeText(*requested) + " window does not fit the " +
                        sizeText(fittedTo) + " display; it opens at " + sizeText(fit.size));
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
/// A GPU renderer that cannot be made falls back to the software one, with a line in `notes`.
SDL_Renderer* createRenderer(SDL_Window* window, RendererKind kind, bool& vsync,
                             std::vector<std::string>& notes) {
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
        notes.push_back(std::string("no GPU renderer (") + SDL_GetError() +
                        "); drawing in software");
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

}  // namespace

int runWindow(const Options& options, const RunPaths& paths, const WindowHooks& hooks) {
    // Pictures and textures are large and come and go with their screens. Served by mmap, each
    // one's memory goes back to the system when it is freed, so the window's resident size
    // follows what it shows; glibc would otherwise raise this threshold at the first such free
    // and keep them in a heap that does not shrink.
    mallopt(M_MMAP_THRESHOLD, kLeastMappedBytes);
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
    // The recording is made even without --record, so a player who met a bug can hand it over.
    // Lines for the player before the game's log exists wait in `notes` for it.
    std::vector<std::string> notes;
    SessionRecorder recorder;
    const bool asked = !options.record.empty();
    const std::filesystem::path last = paths.dataDir / kLastSessionFile;
    // Another game writing the data directory's recording keeps it; this one gets its own.
    const std::filesystem::path own =
        paths.dataDir / ("last-session-" + std::to_string(::getpid()) + ".txt");
    if (!recorder.open(asked ? std::filesystem::path(options.record) : last, error,
                       asked ? std::filesystem::path() : own)) {
        if (asked) {
            std::fprintf(stderr, "laser-tap: %s\n", error.c_str());
            return 2;
        }
        notes.push_back(error);
    } else if (recorder.path() != last && !asked) {
        notes.push_back("another game is recording its session in '" + last.string() +
                        "'; this one is recorded in '" + recorder.path().string() + "'");
    }
    const RendererKind kind = pickRenderer(options.renderer);
    WindowFit fit;
    PixelSize fittedTo;
    SDL_Window* window = openWindow(options, fit, fittedTo);
    if (window == nullptr) {
        return noDisplay();
    }
    bool vsync = false;
    SDL_Renderer* renderer = createRenderer(window, kind, vsync, notes);
    if (renderer == nullptr) {
        SDL_DestroyWindow(window);
        return noDisplay();
    }
    // The window shows at once, cleared, as a bare program's does, before the window manager has
    // framed it (up to a third of a second, and all of it where no window manager runs); the
    // game's first frame follows as soon as the window is placed and its screen is built.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const PixelSize size = placeWindow(window, options, fit, fittedTo, notes);
    EventLines out(trace.stream());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    out.print("window: ", std::to_string(size.width) + "x" + std::to_string(size.height) + ", " +
                              (info.name != nullptr ? info.name : "?") + " renderer, vsync " +
                              (vsync ? "asked for" : "off"));
    // The game draws to the renderer's whole output (pixels, which a high-density display makes
    // more than the window's size); the frame policy places the game's frame on it.
    int outputWidth = size.width, outputHeight = size.height;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const engine::Size frame{static_cast<float>(outputWidth), static_cast<float>(outputHeight)};

    bool failed = false;
    bool unsaved = false;
    {
        // The device opens once the first frame is shown (the music asked for before then starts
        // with it); without one the game still plays, silently.
        platform::SdlAudioEngine sound(paths.assetsDir.string());
        GameSession::Config config;
        config.assetsDir = paths.assetsDir.string();
        config.dataDir = paths.dataDir;
        config.frame = frame;
        config.sound = &sound;
        // Warnings always reach stderr, once.
        config.warnings = trace.isStderr() ? nullptr : stderr;
        GameSession session(config, out);
        recorder.printStateWith([&out, &session](std::int64_t frames) {
            out.print("state: ", stateLine({frames, kRecordedFps, &session.audio()}));
        });
        const int level =
            options.autoplay ? session.autoplayLaunchLevel(options.autoplayFrom) : options.level;
        // The recording names the game's frame (its replay's headless surface), not the window.
        const SurfaceRect shown = launchFrame(frame);
        recorder.start({static_cast<int>(shown.width), static_cast<int>(shown.height), level, MUSIC,
                        session.storedUnlocks()},
                       {shown.x, shown.y});
        session.launch(level);
        // The game's log exists from the launch on.
        for (const std::string& note : notes) {
            engine::warn("%s", note.c_str());
        }
        Autoplayer player(out, {options.autoplayFrom, options.autoplayTo}, kRecordedFps);
        WindowAutoplay autoplay(player, window, renderer);
        const LoopRiders riders{recorder, options.autoplay ? &autoplay : nullptr, hooks,
                                [&sound] { sound.open(); }};
        recorder.finish(WindowLoop(session, out, window, renderer, vsync, frame, riders).run());
        failed = autoplay.failed();
        if (!session.saveBeforeExit()) {
            unsaved = true;
            tellPlayer(hooks, window, kUnsavedMessage);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    if (failed) {
        return 1;
    }
    // A recording asked for by name that stopped short fails the run, as a cut file would.
    return unsaved ? kUnsavedExitStatus : asked && recorder.failed() ? 2 : 0;
}

}  // namespace app
