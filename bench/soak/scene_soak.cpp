// Soak: 10,000 scene changes through every screen of the game (home, level select, all 35 levels),
// each under its 0.5 s fade and drawn, with the heap in use measured after a warm-up. Every scene
// is dropped when the next one's fade ends, so the heap must stay flat: exit status 1 when it grows
// by more than 1 MB after the warm-up.
//
// Usage: scene-soak [changes, default 10000]

#include <SDL.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/host/event_lines.h"
#include "app/host/sdl/game_session.h"
#include "engine/director.h"
#include "platform/sdl/sdl_renderer.h"
#include "shell/screens.h"

namespace {

constexpr int kScreens = 37;  // home, level select, levels 1-35
// At 1/60 s a frame, 30 updates reach the 0.5 s fade's end only up to float rounding; 31 make
// about 0.517 s and pass it.
constexpr int kFadeFrames = 31;
constexpr int kWarmUpChanges = 1000;
constexpr int kCheckEvery = 1000;
constexpr long kAllowedGrowth = 1 << 20;
constexpr int kFrameWidth = 288, kFrameHeight = 512;

// Counts the bytes in blocks still allocated, not the freed memory malloc keeps for reuse, so the
// verdict rests on this figure.
long heapInUse() {
    return static_cast<long>(mallinfo2().uordblks);
}

// The second field of statm is a count of resident pages, hence the page size factor. A failed
// open or read gives 0; the result is only printed.
long residentBytes() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Levels are shifted by one: screen 2 is level 1 and 36 is level 35. Expects a number from 0 to
// kScreens - 1.
std::unique_ptr<engine::Scene> screenNumber(int screen) {
    if (screen == 0) {
        return screens::home();
    }
    if (screen == 1) {
        return screens::levelSelect();
    }
    return screens::level(screen - 1);
}

}  // namespace

int main(int argc, char** argv) {
    const int changes = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (changes <= kWarmUpChanges) {
        std::fprintf(stderr, "scene-soak: give more than %d changes\n", kWarmUpChanges);
        return 2;
    }
    // mkdtemp replaces the X's in place, so this string then holds the real directory name.
    std::string dataDir = (std::filesystem::temp_directory_path() / "scene-soak-XXXXXX").string();
    std::FILE* quiet = std::fopen("/dev/null", "w");
    if (::mkdtemp(dataDir.data()) == nullptr || quiet == nullptr) {
        std::fprintf(stderr, "scene-soak: cannot set up\n");
        return 2;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (sdl == nullptr) {
        std::fprintf(stderr, "scene-soak: no drawing surface: %s\n", SDL_GetError());
        return 2;
    }
    int status = 0;
    {
        // The enclosing block destroys the session and this wrapper before the SDL renderer and
        // the output file beneath them are released.
        platform::SdlRenderer renderer(sdl);
        app::EventLines out(quiet);
        app::GameSession::Config config;
        config.assetsDir = LASERTAP_ASSETS_DIR;
        config.dataDir = dataDir;
        config.frame = {kFrameWidth, kFrameHeight};
        app::GameSession session(config, out);
        session.launch(0);
        auto& director = engine::Director::instance();

        long warm = 0, highest = 0;
        std::printf("%8s %14s %14s\n", "changes", "heap in use", "resident");
        for (int change = 1; change <= changes; ++change) {
            // Change 1 opens the level select, 36 opens level 35, and 37 wraps round to home.
            director.replaceScene(screenNumber(change % kScreens), 0.5f);
            for (int frame = 0; frame < kFadeFrames; ++frame) {
                director.update(1.0f / 60);
            }
            director.draw(renderer);
            if (change % kCheckEvery == 0) {
                const long heap = heapInUse();
                std::printf("%8d %14ld %14ld\n", change, heap, residentBytes());
                // kCheckEvery must divide kWarmUpChanges: without a sample at exactly this change,
                // warm would stay 0 and the whole heap would count as growth.
                if (change == kWarmUpChanges) {
                    warm = heap;
                }
                highest = std::max(highest, heap);
            }
        }
        // The peak counts, not the last sample: readings of 5.0, 6.5 and 5.2 MB give 1.5 MB and
        // exit status 1.
        const long growth = highest - warm;
        std::printf("heap growth after %d changes of warm-up: %ld bytes (allowed %ld)\n",
                    kWarmUpChanges, growth, kAllowedGrowth);
        status = growth > kAllowedGrowth ? 1 : 0;
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    std::fclose(quiet);
    std::filesystem::remove_all(dataDir);
    return status;
}
