// What the headless run says was saved is on disk: an unlock the store could not save is said to be
// unsaved, tried again when the game goes to the background and before the run ends, and a run
// that ends with it still unsaved says so and fails.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/host/hosted_game.h"
#include "app_test_support.h"
#include "platform/store/directory_lock.h"
#include "platform/store/file_settings_store.h"

namespace {

using app_test::TempDir;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

const std::vector<std::string> kPlayLevelOne{LASERTAP_EXE, "--headless", "--autoplay", "--from",
                                             "1",          "--to",       "1"};

std::optional<platform::DirectoryLock> holdLock(const std::filesystem::path& dir) {
    std::string error;
    auto lock = platform::DirectoryLock::take(dir, std::chrono::milliseconds(0), error);
    EXPECT_TRUE(lock) << error;
    return lock;
}

int storedUnlock(const std::filesystem::path& dir, const std::string& key) {
    return platform::FileSettingsStore(dir).getIntegerForKey(key, 0);
}

TEST(UnsavedProgressTest, ARunThatCannotSaveAnUnlockSaysSoAndExitsWithThree) {
    TempDir dir;
    const auto lock = holdLock(dir.path());
    std::vector<std::string> argv = kPlayLevelOne;
    argv.insert(argv.end(), {"--data-dir", dir.path().string()});
    const auto result = app_test::run(argv);
    EXPECT_EQ(result.status, app::kUnsavedExitStatus) << result.err;
    const auto lines = result.lines();
    EXPECT_THAT(lines, Contains("store: unsaved Unlock_02 1002"));
    EXPECT_THAT(lines, Not(Contains(StartsWith("store: set"))));
    EXPECT_THAT(lines, Contains("log: progress not saved: Unlock_02; it is lost when the game "
                                "ends (the lines above say why)"));
    EXPECT_THAT(result.err, HasSubstr("the run ends with progress it could not save"));
}

TEST(UnsavedProgressTest, AnUnsavedUnlockIsSavedAndAnnouncedWhenTheGameGoesToTheBackground) {
    TempDir dir;
    auto lock = holdLock(dir.path());
    app_test::ChildProcess game;
    std::vector<std::string> argv = kPlayLevelOne;
    argv.insert(argv.end(), {"--script", "-", "--data-dir", dir.path().string()});
    ASSERT_TRUE(game.start(argv, {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}}));
    ASSERT_TRUE(game.waitForOutput("store: unsaved Unlock_02 1002\n", std::chrono::seconds(60)))
        << game.out() << game.err();
    EXPECT_EQ(storedUnlock(dir.path(), "Unlock_02"), 0);

    // The script stays open: only the background line can have saved it.
    lock.reset();
    game.writeInput("wait 0.1\nbackground\n", false);
    ASSERT_TRUE(game.waitForOutput("store: set Unlock_02 1002\n", std::chrono::seconds(30)))
        << game.out() << game.err();
    EXPECT_EQ(storedUnlock(dir.path(), "Unlock_02"), 1002);
    game.writeInput("foreground\n");
    EXPECT_EQ(game.wait(std::chrono::seconds(30)), 0) << game.err();
}

}  // namespace
