/*
 * Drives the window session until the player or the game quits. A foreground pass lets the riders
 * act, delivers queued events, follows a resize, runs the updates due, draws, and paces the frame.
 * In the background, or while nothing can be seen, a pass only waits for events and redraws if the
 * window was exposed. Completed updates are reported to the recorder, whose frame count is the
 * time the riders go by. One clock, real or supplied by a hook, serves the updates, the pacer and
 * the tally.
 */
#include "app/desktop/window_loop.h"

#include <cstdio>
#include <utility>

#include "app/desktop/session_recorder.h"
#include "app/desktop/window_autoplay.h"
#include "engine/director.h"

namespace app {

namespace {

/// How long one wait for events lasts while nothing is shown.
constexpr int kBackgroundWaitMs = 250;
constexpr double kTallySeconds = 1.0;

/// Minimised or hidden: nothing of the window can be seen.
bool unseen(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

}  // namespace

// A negative since_ means no count is running. If the first frame comes at 10.0 s and 60 more
// follow up to 11.0 s, one line reports 60 frames in 1.000 s.
void FrameTally::count(int updates) {
    const double now = clock_.now();
    if (since_ < 0) {
        // The first frame after a pause is where the count starts.
        since_ = now;
        return;
    }
    ++frames_;
    updates_ += updates;
    if (now - since_ >= kTallySeconds) {
        write(now);
        since_ = now;
    }
}

// Writes out a part-filled interval and stops the count, so time spent in the background does not
// enter the next line.
void FrameTally::flush() {
    if (frames_ > 0) {
        write(clock_.now());
    }
    since_ = -1;
}

void FrameTally::write(double now) {
    char line[96];
    std::snprintf(line, sizeof line, "%d frames, %d updates in %.3f s", frames_, updates_,
                  now - since_);
    out_.print("window: ", line);
    frames_ = 0;
    updates_ = 0;
}

// The pacer and the tally are built from clock_, and the pacer and input_ also from core_, so
// those members must be declared before their users.
WindowLoop::WindowLoop(GameSession& session, EventLines& trace, SDL_Window* window,
                       SDL_Renderer* sdlRenderer, bool vsync, engine::Size frame, LoopRiders riders)
    : session_(session),
      window_(window),
      sdlRenderer_(sdlRenderer),
      renderer_(sdlRenderer),
      stats_(session.fonts()),
      core_(session.app()),
      input_(window, core_),
      frame_(frame),
      riders_(riders),
      clock_(riders.hooks.clock ? *riders.hooks.clock : systemClock_),
      pacer_(clock_, core_.step(), vsync),
      tally_(trace, clock_) {
    input_.observe(&riders_.recorder);
}

void WindowLoop::letRidersLook() {
    if (riders_.autoplay) {
        riders_.autoplay->beforeEvents(riders_.recorder.frames());
    }
    if (riders_.hooks.beforeEvents) {
        riders_.hooks.beforeEvents(riders_.recorder.frames(), window_);
    }
}

const char* WindowLoop::run() {
    auto& director = engine::Director::instance();
    double lastFrame = clock_.now();
    while (!quitting()) {
        // Comes before polling, so a touch the autoplayer pushes can be handled in this same pass.
        letRidersLook();
        if (core_.inBackground() || unseen(window_)) {
            tally_.flush();
            waitInBackground();
            continue;
        }
        SDL_Event event;
        // Quitting is tested between events, so input queued behind a quit is not delivered to the
        // game.
        while (!quitting() && SDL_PollEvent(&event)) {
            input_.handle(event);
        }
        if (quitting()) {
            break;
        }
        if (input_.takeResized()) {
            followResize();
        }
        const int updates = core_.beginFrame(clock_.now());
        int done = 0;
        // An update that returns false ends the batch and is not counted: if the second of three
        // does, done is 1 and the recorder hears of one frame.
        for (; done < updates && !quitting() && core_.update(); ++done) {
            riders_.recorder.frameRan();
        }
        const double now = clock_.now();
        if (director.isDisplayStats()) {
            stats_.countFrame(now - lastFrame);
        }
        lastFrame = now;
        draw();
        tally_.count(done);
        pacer_.endFrame();
    }
    tally_.flush();
    // Gone from the screen at once; the rest of the shutdown happens out of sight.
    SDL_HideWindow(window_);
    // The game's own request is named first when both kinds of quit are set.
    return session_.quitRequested() ? "the game handed the back key to the host"
                                    : "the window was closed";
}

bool WindowLoop::quitting() const {
    return input_.quitRequested() || session_.quitRequested();
}

void WindowLoop::waitInBackground() {
    SDL_Event event;
    bool exposed = false;
    // The timeout bounds the wait, so the riders still get their turn when no event arrives.
    if (SDL_WaitEventTimeout(&event, kBackgroundWaitMs)) {
        do {
            exposed = exposed || (event.type == SDL_WINDOWEVENT &&
                                  event.window.event == SDL_WINDOWEVENT_EXPOSED);
            input_.handle(event);
        } while (!quitting() && SDL_PollEvent(&event));
    }
    // Restarted after each wait, so that the next frame is timed from here and not from before the
    // pause.
    core_.restartClock();
    pacer_.restart();
    // Tested again because the events just handled may have quit the session or hidden the window.
    // This repaints without running an update.
    if (exposed && !quitting() && !unseen(window_)) {
        draw();
    }
}

void WindowLoop::followResize() {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &width, &height) == 0 && width > 0 && height > 0) {
        // Every renderer draws to the whole new surface; nothing keeps the old size.
        SDL_RenderSetViewport(sdlRenderer_, nullptr);
        session_.resize({static_cast<float>(width), static_cast<float>(height)});
    }
}

void WindowLoop::draw() {
    auto& director = engine::Director::instance();
    renderer_.beginFrame();
    director.draw(renderer_);
    // Order matters: the bands go over the director's scene, and the statistics over both.
    session_.drawBands(renderer_);
    if (director.isDisplayStats()) {
        stats_.draw(renderer_, frame_.height);
    }
    renderer_.present();
    if (riders_.firstFrameShown) {
        // The callback is emptied as it is called, so it runs once, after the first present.
        std::exchange(riders_.firstFrameShown, nullptr)();
    }
}

}  // namespace app
