// The window bench's floor: the bench's bare-SDL drawing of one screen (the same pictures at the
// same places, turned and blended the same way, recorded from the game at one moment) shown in a
// window of the game's size at the game's frame rate, with the same renderer kind, the same pacing
// and the same "window:" frame lines as the game, so the two compare frame for frame.
//
// usage: laser-tap-window-floor WIDTHxHEIGHT software|gpu home|level18

#include <SDL.h>

#include <cstdio>
#include <string>

#include "app/desktop/frame_pacer.h"
#include "app/desktop/window_loop.h"
#include "app/host/event_lines.h"
#include "app/host/fixed_step_clock.h"
#include "engine/director.h"
#include "floor/floor_frame.h"
#include "table/bench_game.h"
#include "table/frame_recorder.h"

namespace {

constexpr double kStep = 1.0 / 60;

int fail(const char* what) {
    std::fprintf(stderr, "laser-tap-window-floor: %s: %s\n", what, SDL_GetError());
    return 1;
}

/// The moment the window bench measures the game at: the home screen idle, or level 18 with its
/// boxes streaming and the beam fired.
std::string script(const bench::Window& window, bool level) {
    return level ? "wait 0.6\n" + window.at("tap", 384, 512) + "wait 8\n" +
                       window.at("down", 384, 300)
                 : "wait 1.3\n";
}

}  // namespace

int main(int argc, char** argv) {
    bench::Window size{0, 0};
    const std::string screenName = argc == 4 ? argv[3] : "";
    if (argc != 4 || std::sscanf(argv[1], "%dx%d", &size.width, &size.height) != 2 ||
        size.width <= 0 || size.height <= 0 || (screenName != "home" && screenName != "level18")) {
        std::fprintf(stderr,
                     "usage: laser-tap-window-floor WIDTHxHEIGHT software|gpu home|level18\n");
        return 2;
    }
    const bool gpu = std::string(argv[2]) == "gpu";
    const bool level = screenName == "level18";
    if (!gpu) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return fail("no video");
    }
    SDL_Window* window = SDL_CreateWindow("laser-tap-window-floor", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.width, size.height, 0);
    SDL_Renderer* renderer =
        window == nullptr ? nullptr
        : gpu ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
              : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        return fail("no window");
    }
    {
        // The game only supplies what the floor draws; it stays to own the pictures.
        bench::BenchGame game(size, level ? 18 : 0, script(size, level));
        game.frame(0);
        bench::FrameRecorder recorder;
        engine::Director::instance().draw(recorder);
        const floor_bench::Screen screen(renderer, recorder.pictures(), recorder.frame());

        app::EventLines out(stdout);
        app::SystemFrameClock clock;
        app::FixedStepClock steps;
        app::FramePacer pacer(clock, kStep, gpu);
        app::FrameTally tally(out, clock);
        for (bool quit = false; !quit;) {
            for (SDL_Event event; SDL_PollEvent(&event);) {
                quit = quit || event.type == SDL_QUIT;
            }
            const int updates = steps.stepsDue(clock.now(), kStep);
            screen.draw();
            tally.count(updates);
            pacer.endFrame();
        }
        tally.flush();
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
