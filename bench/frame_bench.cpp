// Frame cost of the home screen and of a level in play (time and heap allocations per frame), heap
// allocations of a touch and of a frame in the game's busy states, and the time from launch to the
// first drawn frame.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "app/host/host_core.h"
#include "engine/director.h"
#include "engine/services.h"
#include "gameplay/level_scene.h"
#include "platform/particles/plist_particle_source.h"
#include "platform/sdl/sdl_font_source.h"
#include "platform/sdl/sdl_picture_source.h"
#include "platform/sdl/sdl_renderer.h"
#include "shell/app_delegate.h"
#include "shell/globals.h"
#include "shell/screens.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Not inlined, so the compiler does not pair a malloc it sees with a delete it does not.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

constexpr int kFrameWidth = 576;
constexpr int kFrameHeight = 1024;

class SilentAudio : public engine::AudioEngine {
  public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
};

class MemoryStore : public engine::SettingsStore {
  public:
    int getIntegerForKey(const std::string& key, int fallback) override {
        auto found = values_.find(key);
        return found == values_.end() ? fallback : found->second;
    }
    void setIntegerForKey(const std::string& key, int value) override { values_[key] = value; }

  private:
    std::map<std::string, int> values_;
};

class SilentLog : public engine::LogSink {
  public:
    void write(std::string_view) override {}
};

/// A launched game on real pictures, fonts and particles, drawing into a software frame.
class LaunchedGame {
  public:
    LaunchedGame()
        : pictures_(LASERTAP_ASSETS_DIR),
          fonts_(LASERTAP_ASSETS_DIR),
          particles_(LASERTAP_ASSETS_DIR, pictures_),
          surface_(SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32,
                                                  SDL_PIXELFORMAT_ARGB8888)),
          sdlRenderer_(SDL_CreateSoftwareRenderer(surface_)),
          renderer_(sdlRenderer_) {
        auto& director = engine::Director::instance();
        director.reset();
        resetGameGlobals();
        director.setServices({&pictures_, &fonts_, &particles_, &audio_, &store_, &log_});
        director.setView(
            std::make_unique<engine::View>("bench", engine::Size{kFrameWidth, kFrameHeight}));
        app_.applicationDidFinishLaunching();
    }
    ~LaunchedGame() {
        engine::Director::instance().reset();
        engine::Director::instance().setServices({});
        SDL_DestroyRenderer(sdlRenderer_);
        SDL_FreeSurface(surface_);
    }
    LaunchedGame(const LaunchedGame&) = delete;
    LaunchedGame& operator=(const LaunchedGame&) = delete;

    void update() { engine::Director::instance().update(1.0f / 60); }
    /// Updates and draws `count` frames.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            update();
            draw();
        }
    }
    /// A touch that begins and ends at a design position (576 x 1024 frame: x scaled by 0.75).
    static void tap(float designX, float designY) {
        const engine::Vec2 pixel{designX * kFrameWidth / 768.0f, kFrameHeight - designY};
        engine::Director::instance().touchBegan(0, pixel);
        engine::Director::instance().touchEnded(0, pixel);
    }
    /// The same touch as a host's finger, through the host core, as a phone host delivers it.
    void fingerTap(float designX, float designY) {
        const engine::Vec2 pixel{designX * kFrameWidth / 768.0f, kFrameHeight - designY};
        core_.finger(app::TouchPhase::Down, kFinger, pixel);
        core_.finger(app::TouchPhase::Up, kFinger, pixel);
    }
    void draw() {
        renderer_.beginFrame();
        engine::Director::instance().draw(renderer_);
        renderer_.present();
    }

  private:
    platform::SdlPictureSource pictures_;
    platform::SdlFontSource fonts_;
    platform::PlistParticleSource particles_;
    SilentAudio audio_;
    MemoryStore store_;
    SilentLog log_;
    AppDelegate app_;
    app::HostCore core_{app_};
    /// A phone's pointer id.
    static constexpr int kFinger = 3;
    SDL_Surface* surface_;
    SDL_Renderer* sdlRenderer_;
    platform::SdlRenderer renderer_;
};

/// One update of the idle home screen (actions, emitter, timers), past its intro.
void BM_HomeScreenUpdate(benchmark::State& state) {
    LaunchedGame game;
    for (int i = 0; i < 120; ++i) {
        game.update();
    }
    for (auto _ : state) {
        game.update();
    }
}
BENCHMARK(BM_HomeScreenUpdate);

/// Runs `frames` updates and draws, then measures whole frames with their heap allocations.
void measureFrames(benchmark::State& state, LaunchedGame& game, int warmUpFrames) {
    for (int i = 0; i < warmUpFrames; ++i) {
        game.update();
        game.draw();
    }
    const long before = allocations;
    for (auto _ : state) {
        game.update();
        game.draw();
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations - before),
                                                        benchmark::Counter::kAvgIterations);
}

/// One update and one software-rendered draw of the home screen at 576 x 1024.
void BM_HomeScreenFrame(benchmark::State& state) {
    LaunchedGame game;
    measureFrames(state, game, 120);
}
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMillisecond);

/// A frame of level 5 (13 boxes rising) with the release timer running, nothing shot.
void BM_LevelFrame(benchmark::State& state) {
    LaunchedGame game;
    auto& director = engine::Director::instance();
    director.replaceScene(screens::level(5), 0.5f);
    for (int i = 0; i < 40; ++i) {
        game.update();
    }
    // The start tap on the tap-to-play picture at the centre of the 576 x 1024 frame.
    director.touchBegan(0, {kFrameWidth / 2.0f, kFrameHeight / 2.0f});
    director.touchEnded(0, {kFrameWidth / 2.0f, kFrameHeight / 2.0f});
    measureFrames(state, game, 600);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond);

/// Heap allocations of one touch (a finger down and up at a design position, through the host
/// core) and of the frame after it, each counted on its own, in a state that neither changes.
void measureTouches(benchmark::State& state, LaunchedGame& game, float designX, float designY) {
    long touchAllocations = 0;
    long frameAllocations = 0;
    for (auto _ : state) {
        long before = allocations;
        game.fingerTap(designX, designY);
        touchAllocations += allocations - before;
        before = allocations;
        game.update();
        game.draw();
        frameAllocations += allocations - before;
    }
    state.counters["allocs/touch"] = benchmark::Counter(static_cast<double>(touchAllocations),
                                                        benchmark::Counter::kAvgIterations);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(frameAllocations),
                                                        benchmark::Counter::kAvgIterations);
}

/// A tap at a design position, then `frames` frames.
struct Step {
    float x, y;
    int frames;
};

void play(LaunchedGame& game, std::initializer_list<Step> steps) {
    for (const Step& step : steps) {
        LaunchedGame::tap(step.x, step.y);
        game.frames(step.frames);
    }
}

/// Level 5 (13 boxes rising), run and faded in.
void openLevel5(LaunchedGame& game) {
    engine::Director::instance().replaceScene(screens::level(5), 0.5f);
    game.frames(40);
}

/// The idle home screen: a touch on no button.
void BM_TouchHome(benchmark::State& state) {
    LaunchedGame game;
    game.frames(120);
    measureTouches(state, game, 650, 900);
}
BENCHMARK(BM_TouchHome)->Unit(benchmark::kMillisecond);

/// A level before its start: a touch beside the tap-to-play picture.
void BM_TouchLevelBeforeStart(benchmark::State& state) {
    LaunchedGame game;
    openLevel5(game);
    measureTouches(state, game, 100, 900);
}
BENCHMARK(BM_TouchLevelBeforeStart)->Unit(benchmark::kMillisecond);

/// Boxes in flight: a shot that finds no box, then touches while its laser fires (which the level
/// takes and ignores); a shot lasts 6 frames and its game over follows, so 4 touches fit. A shot
/// on box 1 as it crosses the line, 2.9 s after the start, has run first, so the shot's timers
/// have been asked for once on this scene.
void BM_TouchLevelBoxesInFlight(benchmark::State& state) {
    LaunchedGame game;
    openLevel5(game);
    play(game, {{384, 512, 174} /* start */, {384, 512, 12} /* hits box 1 */});
    measureTouches(state, game, 384, 512);
}
BENCHMARK(BM_TouchLevelBoxesInFlight)->Iterations(4)->Unit(benchmark::kMillisecond);

/// The level-complete popup dropping in (0.5 s): touches beside its buttons, which the paused
/// level and the popup's menu ignore.
void BM_TouchPopupDroppingIn(benchmark::State& state) {
    LaunchedGame game;
    openLevel5(game);
    auto* level = dynamic_cast<LevelScene*>(
        engine::Director::instance().runningScene()->children().front().get());
    level->LevelComplete(0);
    game.frames(1);
    measureTouches(state, game, 100, 900);
}
BENCHMARK(BM_TouchPopupDroppingIn)->Iterations(25)->Unit(benchmark::kMillisecond);

/// The level select screen while its first page slides out (0.5 s), after a first round trip has
/// drawn every picture of the next page once: touches on a level button, which the screen's
/// paused listeners ignore.
void BM_TouchLevelSelectMidSlide(benchmark::State& state) {
    LaunchedGame game;
    engine::Director::instance().replaceScene(screens::levelSelect(), 0.5f);
    game.frames(40);
    play(game, {{607, 90, 40} /* next */, {160, 90, 40} /* back */, {607, 90, 1} /* next */});
    measureTouches(state, game, 384, 555);
}
BENCHMARK(BM_TouchLevelSelectMidSlide)->Iterations(25)->Unit(benchmark::kMillisecond);

/// From a cold start (pictures, fonts and particles decoded anew) to the first drawn frame.
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        LaunchedGame game;
        game.update();
        game.draw();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
