// A window session recorded through the real window path (SDL events pushed into the queue under
// the dummy video driver, on a stand-in clock that stalls now and then) replays
// headless frame for frame: the same trace lines and the same state dumps.

#include <gtest/gtest.h>

#include <SDL.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop/window_host.h"
#include "app/host/options.h"
#include "app/host/scene_probe.h"
#include "app/host/sdl/recording_start.h"
#include "app/host/sdl/run_paths.h"
#include "app_test_support.h"
#include "engine/director.h"
#include "engine/label.h"

namespace {

using app_test::TempDir;

/// The loop's clock, with a stall of a little more than a frame at every seventh look, so that
/// some frames run two updates and the input between them must land on the right one.
class StallingClock : public app::FrameClock {
  public:
    double now() override {
        if (++looks_ % 7 == 0) {
            now_ += 0.021;
        }
        return now_;
    }
    void sleep(double seconds) override { now_ += seconds; }

  private:
    double now_ = 0;
    long looks_ = 0;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The player's hands in the window: steps run in order, each once its condition holds and at
/// least one update after the step before (one loop round while the game is in the background),
/// each pushing SDL events as the OS would.
class Hands {
  public:
    using Condition = std::function<bool()>;

    Hands& then(Condition when, std::function<void()> act) {
        steps_.push_back({std::move(when), std::move(act)});
        return *this;
    }
    Hands& then(std::function<void()> act) {
        return then([] { return true; }, std::move(act));
    }

    void beforeEvents(std::int64_t updates, SDL_Window* window) {
        window_ = window;
        // In the background no update runs: the next round will do.
        const bool paused = !engine::Director::instance().isAnimating();
        if (steps_.empty() || (updates == last_ && !paused) || !steps_.front().when()) {
            return;
        }
        last_ = updates;
        const auto act = std::move(steps_.front().act);
        steps_.pop_front();
        act();
    }
    bool done() const { return steps_.empty(); }

    /// Window position of a frame pixel.
    SDL_Point windowPoint(float x, float y) const {
        SDL_Point at{};
        SDL_RenderLogicalToWindow(SDL_GetRenderer(window_), x, y, &at.x, &at.y);
        return at;
    }
    void mouse(Uint32 type, float x, float y) const {
        const SDL_Point at = windowPoint(x, y);
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = SDL_GetWindowID(window_);
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = at.x;
            event.motion.y = at.y;
        } else {
            event.button.windowID = SDL_GetWindowID(window_);
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = at.x;
            event.button.y = at.y;
        }
        SDL_PushEvent(&event);
    }
    void finger(Uint32 type, float x, float y) const {
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        const SDL_Point at = windowPoint(x, y);
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = 7;
        event.tfinger.x = static_cast<float>(at.x) / static_cast<float>(width);
        event.tfinger.y = static_cast<float>(at.y) / static_cast<float>(height);
        event.tfinger.windowID = SDL_GetWindowID(window_);
        SDL_PushEvent(&event);
    }
    void key(SDL_Keycode sym) const {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = SDL_GetWindowID(window_);
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = sym;
            event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
            SDL_PushEvent(&event);
        }
    }
    void focus(bool gained) const {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(window_);
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&event);
    }
    SDL_Window* window() const { return window_; }

    /// A tap on the named node of the running screen: down now, up in the next step.
    Hands& tap(const std::string& node) {
        auto where = std::make_shared<engine::Vec2>();
        then([this, node, where] { return settledNode(node, *where); },
             [this, where] { mouse(SDL_MOUSEBUTTONDOWN, where->x, where->y); });
        return then([this, where] { mouse(SDL_MOUSEBUTTONUP, where->x, where->y); });
    }
    /// Once the home screen is up: the mouse button goes down at the first frame pixel, moves
    /// through the middle ones a step each, and comes up at the last.
    Hands& dragOnHome(std::vector<engine::Vec2> path) {
        then([] { return screen() == "HelloWorld" && noFade(); },
             [this, at = path.front()] { mouse(SDL_MOUSEBUTTONDOWN, at.x, at.y); });
        for (std::size_t i = 1; i + 1 < path.size(); ++i) {
            then([this, at = path[i]] { mouse(SDL_MOUSEMOTION, at.x, at.y); });
        }
        return then([this, at = path.back()] { mouse(SDL_MOUSEBUTTONUP, at.x, at.y); });
    }
    /// A finger's tap on the named node: down now, up in the next step.
    Hands& touch(const std::string& node) {
        auto where = std::make_shared<engine::Vec2>();
        then([this, node, where] { return settledNode(node, *where); },
             [this, where] { finger(SDL_FINGERDOWN, where->x, where->y); });
        return then([this, where] { finger(SDL_FINGERUP, where->x, where->y); });
    }
    /// The back key once no fade runs.
    Hands& back() {
        return then(noFade, [this] { key(SDLK_ESCAPE); });
    }
    /// The state dump key once no fade runs.
    Hands& dump() {
        return then(noFade, [this] { key(SDLK_F2); });
    }

    static bool noFade() { return !engine::Director::instance().isInTransition(); }
    /// Level `n` is on screen, no fade running.
    static bool levelShown(int n) {
        const engine::Layer* layer = app::runningLayer();
        const auto* label =
            layer
                ? dynamic_cast<const engine::Label*>(app::findNamedNode(*layer, "levelNumberLabel"))
                : nullptr;
        return label && label->string() == std::to_string(n) && noFade();
    }
    static std::string screen() {
        const engine::Layer* layer = app::runningLayer();
        return layer ? layer->className() : "";
    }

  private:
    struct Step {
        Condition when;
        std::function<void()> act;
    };

    /// The node exists outside a fade and has not moved since the last look; `at` gets its
    /// centre in frame pixels.
    bool settledNode(const std::string& name, engine::Vec2& at) {
        const engine::Layer* layer = app::runningLayer();
        const engine::Node* node = layer ? app::findNamedNode(*layer, name) : nullptr;
        if (!node || !noFade()) {
            return false;
        }
        const engine::Vec2 now =
            app::layerToWindow(*layer, app::boxInLayer(*node, *layer).centre());
        const bool still = now.x == at.x && now.y == at.y;
        at = now;
        return still;
    }

    std::deque<Step> steps_;
    std::int64_t last_ = -1;
    SDL_Window* window_ = nullptr;
};

/// One window session on the dummy video driver, recorded, and its headless replay.
struct Recorded {
    std::vector<std::string> window, replay;
    std::string recording;
    int windowStatus = -1;
    std::optional<int> replayStatus;
};

/// `extra` options beside the window size; without "--record" in them the recording is the data
/// directory's last session.
Recorded recordAndReplay(const TempDir& dir, const std::string& size, Hands& hands,
                         const std::vector<std::string>& extra) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> args{"--window", size, "--trace", dir.file("trace.txt")};
    args.insert(args.end(), extra.begin(), extra.end());
    const app::ParsedOptions parsed = app::parseOptions(args);
    EXPECT_EQ(parsed.error, "");
    app::RunPaths paths;
    paths.assetsDir = LASERTAP_ASSETS_DIR;
    paths.dataDir = dir.path() / "window-data";
    // As the command line's start prepares it.
    std::filesystem::create_directories(paths.dataDir);
    const std::string recording = parsed.options.record.empty()
                                      ? (paths.dataDir / app::kLastSessionFile).string()
                                      : parsed.options.record;

    StallingClock clock;
    app::WindowHooks hooks;
    hooks.clock = &clock;
    hooks.beforeEvents = [&hands](std::int64_t updates, SDL_Window* window) {
        hands.beforeEvents(updates, window);
    };
    Recorded recorded;
    recorded.windowStatus = app::runWindow(parsed.options, paths, hooks);
    EXPECT_TRUE(hands.done());
    const std::string text = fileText(dir.file("trace.txt"));
    for (const auto& line : linesOf(text)) {
        // The window's own lines and the autoplay's are not the game's.
        if (!line.starts_with("autoplay: ") && !line.starts_with("window: ")) {
            recorded.window.push_back(line);
        }
    }
    recorded.recording = fileText(recording);
    const auto replay = app_test::run(
        {LASERTAP_EXE, "--headless", "--script", recording, "--data-dir", dir.file("replay-data")});
    recorded.replayStatus = replay.status;
    EXPECT_EQ(replay.err, "");
    recorded.replay = replay.lines();
    return recorded;
}

long countOf(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.starts_with(prefix); });
}

TEST(RecordingTest, AWindowSessionReplaysHeadlessFrameForFrameAtTwoWindowSizes) {
    for (const std::string size : {"432x768", "576x768"}) {
        SCOPED_TRACE(size);
        TempDir dir;
        Hands hands;
        // The window's autoplay wins level 1 with pushed clicks and presses next; then a miss in
        // level 2, its popup's restart button, the back key, the background and back.
        hands.then([] { return Hands::levelShown(2); }, [] {})
            .dump()
            .tap("tapToPlay")
            .then(
                [] {
                    // Shots count once the first box is on its way, and this one finds none.
                    const engine::Layer* layer = app::runningLayer();
                    for (const auto& field : layer->fields()) {
                        if (field.name == "isStarted") {
                            return std::get<bool>(field.value);
                        }
                    }
                    return false;
                },
                [&hands] { hands.mouse(SDL_MOUSEBUTTONDOWN, 20, 20); })
            .then([&hands] { hands.mouse(SDL_MOUSEBUTTONUP, 20, 20); })
            .tap("popupRestartButton")
            .dump()
            .back()
            .then([] { return Hands::screen() == "Level_Screen" && Hands::noFade(); },
                  [&hands] { hands.focus(false); })
            .then([&hands] { hands.focus(true); })
            .dump()
            .back()
            .dump()
            .back();
        const Recorded run = recordAndReplay(
            dir, size, hands, {"--record", dir.file("session.txt"), "--autoplay", "--to", "1"});
        EXPECT_EQ(run.windowStatus, 0);
        EXPECT_EQ(run.replayStatus, 0);
        EXPECT_TRUE(
            run.recording.starts_with("# laser-tap recording of a window session\n# window " +
                                      size + "\n# level 0\n# music 1\n# unlocks none\n"))
            << run.recording;
        EXPECT_NE(run.recording.find("\nbackground\n"), std::string::npos);
        EXPECT_NE(run.recording.find("\nforeground\n"), std::string::npos);
        EXPECT_NE(run.recording.find("\nkey back\n"), std::string::npos);
        EXPECT_EQ(countOf(run.window, "state: "), 4);
        EXPECT_EQ(countOf(run.window, "audio: playEffect Wrong_tap.wav"), 1);
        EXPECT_EQ(countOf(run.window, "store: set Unlock_02 1002"), 2);
        EXPECT_EQ(run.window.back(), "host: BackButtonClicked");
        EXPECT_EQ(run.replay, run.window);
    }
}

TEST(RecordingTest, AMouseDragATouchAndAResizeReplayIdentically) {
    TempDir dir;
    Hands hands;
    // A drag across the home screen, a finger on play, then a window half as large again, whose
    // clicks still land on the buttons of the frame.
    hands.dragOnHome({{100, 600}, {130, 620}, {160.5f, 640}, {150, 600}})
        .touch("playButton")
        .then([] { return Hands::screen() == "Level_Screen" && Hands::noFade(); },
              [&hands] { SDL_SetWindowSize(hands.window(), 864, 1152); })
        .tap("levelButtons[1]")
        .dump()
        .back()
        .dump()
        .back()
        .back();
    const Recorded run =
        recordAndReplay(dir, "576x768", hands, {"--record", dir.file("session.txt")});
    EXPECT_EQ(run.windowStatus, 0);
    EXPECT_EQ(run.replayStatus, 0);
    const auto recording = linesOf(run.recording);
    EXPECT_EQ(countOf(recording, "move "), 2);
    EXPECT_EQ(countOf(recording, "down "), 3);
    // The drag ends where it was let go; the click after the resize lands on level 1.
    EXPECT_EQ(countOf(run.window, "log: x==>200.000000,y==>224.000000"), 1);
    EXPECT_EQ(countOf(run.window, "log: Level is... : 1"), 1);
    EXPECT_EQ(countOf(run.window, "state: "), 2);
    EXPECT_EQ(run.replay, run.window);
}

TEST(RecordingTest, WithoutRecordTheDataDirectoryKeepsTheLastSessionOnly) {
    TempDir dir;
    const std::string last = (dir.path() / "window-data" / app::kLastSessionFile).string();
    {
        Hands hands;
        hands.dragOnHome({{100, 600}, {130, 620}, {130, 620}}).back();
        const Recorded run = recordAndReplay(dir, "576x768", hands, {});
        EXPECT_EQ(run.replay, run.window);
        EXPECT_NE(fileText(last).find("\nmove 130 620\n"), std::string::npos);
    }
    Hands hands;
    hands.back();
    const Recorded run = recordAndReplay(dir, "576x768", hands, {});
    EXPECT_EQ(run.replay, run.window);
    const std::string text = fileText(last);
    EXPECT_EQ(text.find("move"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\nkey back\n# end: the game handed the back key to the host\n"))
        << text;
}

TEST(RecordingTest, AReplayStartsWithTheRecordedWindowLevelAndProgress) {
    TempDir dir;
    const std::string recording = dir.file("session.txt");
    std::ofstream(recording) << app::kRecordingMark << "\n# window 768x1024\n# level 7\n"
                             << "# music 1\n# unlocks Unlock_02=1002\nframes 40\ndump\n";
    auto replay = [&](const std::string& data, std::vector<std::string> extra = {}) {
        std::vector<std::string> argv{LASERTAP_EXE, "--headless", "--script",
                                      recording,    "--data-dir", dir.file(data)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return app_test::GameRun::of(app_test::run(argv));
    };

    // Twice into the same directory: the first replay gives it the recorded progress.
    for (int run = 0; run < 2; ++run) {
        const auto played = replay("data");
        ASSERT_EQ(played.status, 0) << played.err;
        ASSERT_EQ(played.states.size(), 1u);
        EXPECT_EQ(played.states[0]["visibleSize"], nlohmann::json::parse("[768, 1024]"));
        EXPECT_EQ(played.states[0]["globals"]["IMG_CHANGE"], 7);
        EXPECT_EQ(played.states[0]["scene"], "Level_1");
    }
    // The command line still has the last word on the window and the level.
    const auto resized = replay("data", {"--window", "576x1024", "--level", "12"});
    ASSERT_EQ(resized.states.size(), 1u);
    EXPECT_EQ(resized.states[0]["visibleSize"], nlohmann::json::parse("[576, 1024]"));
    EXPECT_EQ(resized.states[0]["globals"]["IMG_CHANGE"], 12);

    // A directory with other progress is left alone.
    ASSERT_EQ(replay("played", {}).status, 0);
    std::ofstream(dir.file("other.txt"))
        << app::kRecordingMark << "\n# window 768x1024\n# unlocks none\ndump\n";
    const auto refused = app_test::GameRun::of(
        app_test::run({LASERTAP_EXE, "--headless", "--script", dir.file("other.txt"), "--data-dir",
                       dir.file("played")}));
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.states.empty());
    EXPECT_NE(refused.err.find("the recording started with unlocks none, but"), std::string::npos)
        << refused.err;
}

}  // namespace

namespace {

TEST(RecordingTest, StandardInputIsNotReadAheadOfTheLaunch) {
    // A harness may wait for the launch before it writes a line; the header is read only from
    // script files.
    TempDir dir;
    app_test::ChildProcess game;
    ASSERT_TRUE(
        game.start({LASERTAP_EXE, "--headless", "--script", "-", "--data-dir", dir.file("data")},
                   {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}}));
    EXPECT_TRUE(
        game.waitForOutput("audio: playBackgroundMusic BGM.mp3 loop=1\n", std::chrono::seconds(20)))
        << game.err();
    game.writeInput(std::string(app::kRecordingMark) + "\n# window 768x1024\ndump\n");
    EXPECT_EQ(game.wait(std::chrono::seconds(20)), 0) << game.err();
    const auto states = app_test::GameRun::of({0, game.out(), game.err()}).states;
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["visibleSize"], nlohmann::json::parse("[576, 1024]"));
}

}  // namespace
