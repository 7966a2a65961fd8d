#include "table/figures.h"

#include <chrono>
#include <string>
#include <thread>

#include "engine/director.h"
#include "floor/floor_frame.h"
#include "gameplay/level_router.h"
#include "table/bench_game.h"
#include "table/counting_malloc.h"
#include "table/frame_recorder.h"
#include "table/measure.h"

namespace bench {

namespace {

/// A moment of play: what it shows, and the script that reaches it.
struct Moment {
    const char* figure;
    int level;
    std::string (*script)(const Window&);
};

std::string homeScript(const Window&) {
    // The title mid-wobble, the particles, the play button mid-pulse.
    return "wait 1.3\n";
}

std::string slideScript(const Window& w) {
    return "wait 1.3\n" + w.at("tap", 384, 200) + "wait 0.6\n" + w.at("tap", 607, 90) +
           "wait 0.2\n";
}

std::string levelScript(const Window& w) {
    // About 20 boxes on screen, then the beam fired.
    return "wait 0.6\n" + w.at("tap", 384, 512) + "wait 8\n" + w.at("down", 384, 300);
}

std::string popupScript(const Window& w) {
    // A shot that finds no box; the game-over popup mid-drop.
    return "wait 0.6\n" + w.at("tap", 384, 512) + "wait 1.2\n" + w.at("tap", 384, 300) +
           "wait 0.25\n";
}

const Moment kMoments[] = {
    {"level 18 frame, 20 boxes and the beam", 18, levelScript},
    {"home frame, particles and title wobble", 0, homeScript},
    {"level select mid-slide", 0, slideScript},
    {"popup mid-drop", 1, popupScript},
};

std::string sizeName(const Window& window) {
    return std::to_string(window.width) + " x " + std::to_string(window.height);
}

Row frameRow(const Moment& moment, const Window& window) {
    BenchGame game(window, moment.level, moment.script(window));
    // The frame stands still: updates of 0 s run every action and timer without moving them.
    game.frame(0);
    FrameRecorder recorder;
    engine::Director::instance().draw(recorder);
    FloorTarget target(window);
    const floor_bench::Screen screen(target.sdl, recorder.pictures(), recorder.frame());
    const Pair times = interleaved([&] { game.frame(0); }, [&] { screen.draw(); }, 0.15);
    return {std::string(moment.figure) + ", " + sizeName(window),
            times.ours * 1e3,
            times.floor * 1e3,
            "ms",
            1.15,
            {}};
}

}  // namespace

std::vector<Row> frameRows() {
    std::vector<Row> rows;
    for (const Window window : {Window{576, 1024}, Window{1080, 1920}}) {
        for (const Moment& moment : kMoments) {
            rows.push_back(frameRow(moment, window));
        }
    }
    return rows;
}

std::vector<Row> allocationRows() {
    struct Screen {
        const char* name;
        int level;
        std::string (*script)(const Window&);
    };
    // Each screen once it has come in (its intro, fade or drop over).
    const Screen screens[] = {
        {"home", 0, [](const Window&) { return std::string("wait 1.3\n"); }},
        {"level select", 0,
         [](const Window& w) { return "wait 1.3\n" + w.at("tap", 384, 200) + "wait 0.6\n"; }},
        {"level 18 in play", 18,
         [](const Window& w) { return "wait 0.6\n" + w.at("tap", 384, 512) + "wait 1\n"; }},
        {"level 1 game over popup", 1,
         [](const Window& w) {
             return "wait 0.6\n" + w.at("tap", 384, 512) + "wait 1.2\n" + w.at("tap", 384, 300) +
                    "wait 1\n";
         }},
    };
    constexpr Window kWindow{576, 1024};
    constexpr int kFrames = 600;
    std::vector<Row> rows;
    for (const Screen& screen : screens) {
        BenchGame game(kWindow, screen.level, screen.script(kWindow));
        game.frame(1.0f / 60);

        const long before = heapAllocations();
        for (int i = 0; i < kFrames; ++i) {
            game.frame(1.0f / 60);
        }
        const double perFrame = static_cast<double>(heapAllocations() - before) / kFrames;
        rows.push_back({std::string("heap allocations per frame, ") + screen.name +
                            ", 600 frames after its first, 576 x 1024",
                        perFrame,
                        {},
                        "",
                        0,
                        {}});
    }
    return rows;
}

std::vector<Row> updateRows() {
    constexpr Window kWindow{576, 1024};
    std::vector<Row> rows;
    {
        BenchGame level(kWindow, 18, "wait 0.6\n" + kWindow.at("tap", 384, 512) + "wait 4\n");
        std::vector<double> times;
        for (int round = 0; round < kRounds; ++round) {
            times.push_back(
                secondsPerCall([] { engine::Director::instance().update(1.0f / 60); }, 600));
        }
        rows.push_back(
            {"engine update per frame, level 18 in play", median(times) * 1e6, {}, "us", 1, {}});
    }
    {
        BenchGame home(kWindow, 0, "wait 2\n");
        std::vector<double> times;
        for (int round = 0; round < kRounds; ++round) {
            times.push_back(
                secondsPerCall([] { engine::Director::instance().update(1.0f / 60); }, 600));
        }
        rows.push_back({"engine update per frame, home", median(times) * 1e6, {}, "us", 1, {}});
    }
    return rows;
}

std::vector<Row> sceneRows() {
    constexpr Window kWindow{576, 1024};
    std::vector<Row> rows;
    {
        // Level 18 is open; its pictures are decoded by the running one, as on a restart.
        BenchGame game(kWindow, 18, "wait 1\n");
        std::vector<double> times;
        for (int round = 0; round < kRounds; ++round) {
            times.push_back(secondsPerCall([] { auto scene = createLevelScene(18); }, 50));
        }
        rows.push_back(
            {"building a level scene (level 18)", median(times) * 1e6, {}, "us", 300, {}});
    }
    {
        // On the level select, the tap on level 1's button builds the level scene (its pictures
        // not decoded yet, but for those the level select decodes ahead) and starts the fade.
        // Timed: the frame of a quick tap, whose down and up both reach the game in it (the
        // worst case: a slower tap spreads them over two frames), then every frame of the fade;
        // the slowest kept.
        BenchGame game(kWindow, 0, "wait 1.3\n" + kWindow.at("tap", 384, 200) + "wait 0.6\n");
        // The script's waits pass in no time; a player sees the level select for half a second
        // at least before a tap, as here, at 60 frames a second.
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < 30; ++i) {
            game.frame(1.0f / 60);
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        auto& director = engine::Director::instance();
        const engine::Vec2 button{175.0f * kWindow.width / 768, 1024.0f - 755};
        double longest = secondsPerCall(
            [&] {
                director.touchBegan(0, button);
                director.touchEnded(0, button);
                game.frame(1.0f / 60);
            },
            1);
        for (int i = 0; i < 40; ++i) {
            longest = std::max(longest, secondsPerCall([&] { game.frame(1.0f / 60); }, 1));
        }
        rows.push_back(
            {"longest frame while a level scene is built", longest * 1e3, {}, "ms", 16, {}});
    }
    return rows;
}

}  // namespace bench
