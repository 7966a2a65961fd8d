// A window session that ends with an unlock it could not save tells the player so before the
// window goes, names the unlock in its log and exits with its own status.

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop/window_host.h"
#include "app/host/hosted_game.h"
#include "app_test_support.h"
#include "platform/store/directory_lock.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

/// Time that passes only when the loop sleeps, so the session runs as fast as it can draw.
class SteppingClock : public app::FrameClock {
  public:
    double now() override { return now_; }
    void sleep(double seconds) override { now_ += seconds; }

  private:
    double now_ = 0;
};

/// Updates after which the window is closed: launch, level 1 won by the autoplay, its next.
constexpr std::int64_t kSessionUpdates = 60 * 12;

TEST(WindowUnsavedTest, ASessionEndingWithAnUnsavedUnlockTellsThePlayerAndExitsWithThree) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    app_test::TempDir dir;
    app::RunPaths paths;
    paths.assetsDir = LASERTAP_ASSETS_DIR;
    paths.dataDir = dir.path() / "data";
    std::filesystem::create_directories(paths.dataDir);
    std::string error;
    // Another game keeps the data directory locked for the whole session.
    const auto lock =
        platform::DirectoryLock::take(paths.dataDir, std::chrono::milliseconds(0), error);
    ASSERT_TRUE(lock) << error;

    const app::ParsedOptions parsed =
        app::parseOptions({"--window", "432x768", "--trace", dir.file("trace.txt"), "--autoplay",
                           "--from", "1", "--to", "1"});
    ASSERT_EQ(parsed.error, "");
    SteppingClock clock;
    std::vector<std::string> told;
    app::WindowHooks hooks;
    hooks.clock = &clock;
    bool closed = false;
    hooks.beforeEvents = [&closed](std::int64_t updates, SDL_Window*) {
        if (updates >= kSessionUpdates && !closed) {
            closed = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    hooks.tellPlayer = [&told](const std::string& message) { told.push_back(message); };
    EXPECT_EQ(app::runWindow(parsed.options, paths, hooks), app::kUnsavedExitStatus);

    EXPECT_THAT(told, ElementsAre(HasSubstr("could not be saved")));
    std::ifstream trace(dir.file("trace.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);) {
        lines.push_back(line);
    }
    EXPECT_THAT(lines, Contains("store: unsaved Unlock_02 1002"));
    EXPECT_THAT(lines, Contains(HasSubstr("log: progress not saved: Unlock_02")));
}

}  // namespace
