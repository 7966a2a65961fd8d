// The windowed game on a virtual X display: it draws, and a click on the sound switch changes it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "app_test_support.h"

namespace {

using namespace std::chrono_literals;
using app_test::ChildProcess;
using app_test::Grab;
using app_test::TempDir;

/// The program's path on PATH, or empty.
std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const auto candidate = std::filesystem::path(dir) / program;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

class WindowRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        xvfb_ = onPath("Xvfb");
        xdotool_ = onPath("xdotool");
        import_ = onPath("import");
        ASSERT_FALSE(xvfb_.empty() || xdotool_.empty() || import_.empty())
            << "needs Xvfb, xdotool and ImageMagick's import on PATH (tools/install-deps.sh)";
        ASSERT_TRUE(server_.start(
            {xvfb_, "-displayfd", "1", "-screen", "0", "800x1100x24", "-nolisten", "tcp"}));
        ASSERT_TRUE(server_.waitForOutput("\n", 20s)) << "Xvfb did not start: " << server_.err();
        display_ = ":" + server_.out().substr(0, server_.out().find('\n'));
    }

    app_test::RunResult tool(const std::vector<std::string>& argv) {
        return app_test::run(argv, {}, {{"DISPLAY", display_}}, 20s);
    }

    std::map<std::string, std::string> gameEnv() {
        // SDL's X11 video backend leaves a few allocations behind at exit (in libraries it has
        // unloaded by then, so they cannot be suppressed by name). Under the leak checker they are
        // reported without failing the exit status; a leak through the game's own code still
        // fails the tests below.
        const std::string suppressions = dir_.file("lsan.supp");
        std::ofstream(suppressions) << "leak:libdbus-1.so\n";
        return {{"DISPLAY", display_},
                {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"LSAN_OPTIONS", "exitcode=0:suppressions=" + suppressions}};
    }

    /// The id of the game's window, once it is shown.
    std::string findWindow() {
        const auto search = tool({xdotool_, "search", "--sync", "--name", "^laser-tap$"});
        EXPECT_EQ(search.status, 0) << search.err;
        return search.out.substr(0, search.out.find('\n'));
    }

    Grab grab(const std::string& window, const std::string& name) {
        const std::string file = dir_.file(name);
        const auto result = tool({import_, "-window", window, file});
        EXPECT_EQ(result.status, 0) << result.err;
        return Grab::load(file);
    }

    TempDir dir_;
    ChildProcess server_;
    std::string xvfb_, xdotool_, import_, display_;
};

TEST_F(WindowRunTest, TheWindowShowsTheHomeScreenAndTheSoundSwitchAnswersAClick) {
    ChildProcess game;
    ASSERT_TRUE(game.start({LASERTAP_EXE, "--window", "576x1024", "--data-dir", dir_.file("data"),
                            "--trace", "/dev/stdout"},
                           gameEnv()));
    ASSERT_TRUE(game.waitForOutput("audio: resumeBackgroundMusic\n", 20s)) << game.err();
    const std::string window = findWindow();

    // The home screen's buttons take a moment to slide in, in real time.
    std::this_thread::sleep_for(2500ms);
    const Grab before = grab(window, "before.png");
    ASSERT_EQ(before.width, 576);
    ASSERT_EQ(before.height, 1024);
    EXPECT_GT(before.litShare(0, 0, 576, 1024), 0.5);

    // The sound switch at design (70, 70) is window pixel (52.5, 954).
    const auto click = tool({xdotool_, "mousemove", "--window", window, "52", "954", "click", "1"});
    ASSERT_EQ(click.status, 0) << click.err;
    ASSERT_TRUE(game.waitForOutput("audio: pauseBackgroundMusic\n", 10s)) << game.out();
    std::this_thread::sleep_for(300ms);
    const Grab after = grab(window, "after.png");
    ASSERT_EQ(after.width, 576);
    EXPECT_GT(after.differences(before, 15, 904, 90, 1004), 200);

    // Escape is the back key: the home screen hands it to the host, which quits.
    const auto key = tool({xdotool_, "key", "Escape"});
    ASSERT_EQ(key.status, 0) << key.err;
    EXPECT_EQ(game.wait(20s), 0) << game.err();
    EXPECT_NE(game.out().find("host: BackButtonClicked\n"), std::string::npos);
    EXPECT_EQ(game.err().find(LASERTAP_SOURCE_DIR "/src/"), std::string::npos) << game.err();
}

TEST_F(WindowRunTest, TheWindowFitsTheDisplayAndSaysSoWhenAnAskedSizeIsTooLarge) {
    // The display is 800 x 1100.
    struct Case {
        std::vector<std::string> window;
        int width, height;
        bool saysSo;
    };
    const Case cases[] = {
        {{}, 798, 1064, false},
        {{"--window", "1080x1920"}, 618, 1100, true},
        {{"--window", "576x1024"}, 576, 1024, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.empty() ? "default" : c.window[1]);
        std::vector<std::string> argv{LASERTAP_EXE, "--data-dir", dir_.file("data")};
        argv.insert(argv.end(), c.window.begin(), c.window.end());
        ChildProcess game;
        ASSERT_TRUE(game.start(argv, gameEnv()));
        const std::string window = findWindow();
        ASSERT_FALSE(window.empty());
        const auto geometry = tool({xdotool_, "getwindowgeometry", window});
        EXPECT_NE(geometry.out.find("Geometry: " + std::to_string(c.width) + "x" +
                                    std::to_string(c.height) + "\n"),
                  std::string::npos)
            << geometry.out;
        ASSERT_EQ(tool({xdotool_, "key", "--window", window, "Escape"}).status, 0);
        ASSERT_EQ(game.wait(20s), 0) << game.err();
        const std::string line =
            "laser-tap: a 1080x1920 window does not fit the 800x1100 "
            "display; it opens at 618x1100\n";
        EXPECT_EQ(game.err().find(line) != std::string::npos, c.saysSo) << game.err();
        EXPECT_EQ(game.err().find("does not fit") == game.err().rfind("does not fit"), true);
    }
}

TEST_F(WindowRunTest, TheConsoleStaysQuietUnlessTheTraceIsAskedFor) {
    // Assets without the title picture: the home screen warns, whatever --trace says.
    const std::filesystem::path assets = dir_.file("assets");
    std::filesystem::create_directories(assets);
    for (const auto& entry : std::filesystem::directory_iterator(LASERTAP_ASSETS_DIR)) {
        if (entry.path().filename() != "Title.png") {
            std::filesystem::create_symlink(entry.path(), assets / entry.path().filename());
        }
    }
    const std::string traceFile = dir_.file("trace.txt");
    struct Case {
        std::vector<std::string> trace;
        bool traceOnStderr;
    };
    const Case cases[] = {
        {{}, false}, {{"--trace", traceFile}, false}, {{"--trace", "stderr"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace.empty() ? "no trace" : c.trace[1]);
        std::vector<std::string> argv{LASERTAP_EXE, "--data-dir", dir_.file("data"), "--assets",
                                      assets.string()};
        argv.insert(argv.end(), c.trace.begin(), c.trace.end());
        // Real sound through ALSA: without a sound card its library has its own say, which the
        // game keeps off the console too.
        auto env = gameEnv();
        env["SDL_AUDIODRIVER"] = "alsa";
        ChildProcess game;
        ASSERT_TRUE(game.start(argv, env));
        const std::string window = findWindow();
        ASSERT_FALSE(window.empty());
        std::this_thread::sleep_for(500ms);
        // Escape on the home screen: the host's quit.
        ASSERT_EQ(tool({xdotool_, "key", "--window", window, "Escape"}).status, 0);
        ASSERT_EQ(game.wait(20s), 0) << game.err();

        EXPECT_EQ(game.out(), "");
        const std::string warning = "laser-tap: picture \"Title.png\" cannot be loaded";
        const std::string traced = "host: BackButtonClicked\n";
        EXPECT_NE(game.err().find(c.traceOnStderr ? "log: picture \"Title.png\"" : warning),
                  std::string::npos)
            << game.err();
        EXPECT_EQ(game.err().find(traced) != std::string::npos, c.traceOnStderr) << game.err();
        EXPECT_EQ(game.err().find("audio: ") != std::string::npos, c.traceOnStderr);
        EXPECT_EQ(game.err().find("ALSA lib "), std::string::npos) << game.err();
        if (!c.trace.empty() && !c.traceOnStderr) {
            std::ifstream in(traceFile);
            const std::string lines((std::istreambuf_iterator<char>(in)), {});
            EXPECT_NE(lines.find("audio: playBackgroundMusic BGM.mp3"), std::string::npos) << lines;
            EXPECT_NE(lines.find("log: picture \"Title.png\""), std::string::npos) << lines;
            EXPECT_NE(lines.find(traced), std::string::npos) << lines;
        }
    }
}

}  // namespace

namespace {

/// Runs the windowed game in `env`: it must say in one line that there is no display, and exit 1.
void expectNoDisplay(const std::map<std::string, std::string>& env) {
    TempDir dir;
    const auto result = app_test::run({LASERTAP_EXE, "--data-dir", dir.file("data")}, {}, env, 30s);
    EXPECT_EQ(result.status, 1);
    const auto at = result.err.find("laser-tap: no display available (");
    ASSERT_NE(at, std::string::npos) << result.err;
    const auto line = result.err.substr(at);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    EXPECT_NE(line.find("--headless --script FILE"), std::string::npos);
    EXPECT_EQ(result.out, "");
}

TEST(WindowNoDisplayTest, WithoutAnXServerTheGameSaysSoInOneLineAndExitsWithOne) {
    expectNoDisplay({{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ""}});
}

TEST(WindowNoDisplayTest, WithoutAnyWindowSystemTheGameSaysSoInOneLineAndExitsWithOne) {
    if (std::filesystem::exists("/dev/dri")) {
        GTEST_SKIP() << "a direct-rendering device may serve as a display here";
    }
    // SDL's fallback drivers draw nowhere and do not count.
    expectNoDisplay({{"SDL_VIDEODRIVER", ""},
                     {"DISPLAY", ""},
                     {"WAYLAND_DISPLAY", ""},
                     {"XDG_RUNTIME_DIR", ""}});
}

}  // namespace
