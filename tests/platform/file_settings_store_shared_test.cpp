/*
 * Forks real processes onto one data directory to check that stores saving at the same time merge
 * their keys, and that a held directory lock makes a save fail without losing the value in memory.
 * The first test races two children over separate levels and reads the result back with a fresh
 * store in the parent. The other two take the lock in the parent and save while it is held, once
 * from a child and once from the same process. Children leave through _exit with their verdict as
 * exit status, since a gtest failure recorded in a child never reaches the parent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <vector>

#include "platform/store/directory_lock.h"
#include "platform/store/file_settings_store.h"
#include "platform/store_test_support.h"

namespace {

using platform::FileSettingsStore;
using store_testing::LogCapture;
using store_testing::TempDir;
using testing::ElementsAre;
using testing::HasSubstr;

// Every round starts from an empty directory, so each is an independent try at an unlucky
// interleaving of the two writers.
constexpr int kRounds = 20;

std::string unlockKey(int level) {
    return std::string("Unlock_") + (level < 10 ? "0" : "") + std::to_string(level);
}

// Joins digits as text instead of adding: level 2 gives 1002 and level 18 gives 10018. No two
// levels share a value, so one saved under the wrong key is noticed.
int unlockValue(int level) {
    return std::stoi("100" + std::to_string(level));
}

/// Both games unlock their own half of the levels, one save per level, starting together.
[[noreturn]] void playHalf(const std::filesystem::path& dir, int firstLevel, int lastLevel,
                           std::atomic<int>& ready) {
    // Built before the barrier, so both games have loaded the empty directory before either saves.
    // Keeping the other's unlocks then depends on the saves merging, not on the first load.
    FileSettingsStore store(dir);
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    for (int level = firstLevel; level <= lastLevel; ++level) {
        store.setIntegerForKey(unlockKey(level), unlockValue(level));
    }
    ::_exit(0);
}

TEST(FileSettingsStoreSharedTest, TwoGamesSavingAtOnceKeepEachOthersUnlocks) {
    TempDir root;
    // The mapping must be MAP_SHARED: an ordinary variable is copied at the fork, so each child
    // would count only itself and wait for ever.
    void* memory = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* ready = new (memory) std::atomic<int>(0);
    for (int round = 0; round < kRounds; ++round) {
        const std::filesystem::path dir = root.path() / std::to_string(round);
        std::filesystem::create_directory(dir);
        // Without this reset the 2 left by the previous round would let the first child start
        // alone.
        ready->store(0);
        std::vector<pid_t> games;
        // The halves do not overlap and together cover levels 2 to 35, the range read back below.
        for (const auto& [first, last] : {std::pair{2, 18}, std::pair{19, 35}}) {
            const pid_t game = ::fork();
            ASSERT_GE(game, 0);
            if (game == 0) {
                // Does not return, so a child never forks the second game or reaches the parent's
                // checks.
                playHalf(dir, first, last, *ready);
            }
            games.push_back(game);
        }
        for (const pid_t game : games) {
            int status = 0;
            ASSERT_EQ(::waitpid(game, &status, 0), game);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        LogCapture log;
        FileSettingsStore after(dir);
        for (int level = 2; level <= 35; ++level) {
            ASSERT_EQ(after.getIntegerForKey(unlockKey(level), 0), unlockValue(level))
                << "round " << round << ", level " << level;
        }
        EXPECT_THAT(log.lines(), ElementsAre());
    }
    ::munmap(memory, sizeof(std::atomic<int>));
}

TEST(FileSettingsStoreSharedTest, AGameThatKeepsTheLockTooLongCostsTheOtherOnlyTheDelay) {
    TempDir dir;
    LogCapture log;
    FileSettingsStore store(dir.path());
    store.setIntegerForKey("Unlock_02", 1002);
    std::string error;
    {
        const auto held =
            platform::DirectoryLock::take(dir.path(), std::chrono::milliseconds(0), error);
        ASSERT_TRUE(held) << error;
        // A child is another open file description, so it waits for the lock as another game does.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileSettingsStore other(dir.path());
            other.setIntegerForKey("Unlock_03", 1003);
            // Judged in the child, because its log lines stay in its own copy of `log`; the
            // parent's is expected to be empty at the end.
            const bool refused =
                log.lines().size() == 1 &&
                log.lines()[0].find("another game holds the lock") != std::string::npos &&
                other.getIntegerForKey("Unlock_03", 0) == 1003;
            ::_exit(refused ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // Once the lock is free, saving works and merges.
    store.setIntegerForKey("Unlock_04", 1004);
    FileSettingsStore next(dir.path());
    EXPECT_EQ(next.getIntegerForKey("Unlock_02", 0), 1002);
    // The refused value lived only in the child's memory and went with it, so the default comes
    // back.
    EXPECT_EQ(next.getIntegerForKey("Unlock_03", 0), 0);
    EXPECT_EQ(next.getIntegerForKey("Unlock_04", 0), 1004);
    EXPECT_THAT(log.lines(), ElementsAre());
}

TEST(FileSettingsStoreSharedTest, ASaveTheHeldLockRefusedIsKeptTriedAgainAndStallsNoLaterSet) {
    TempDir dir;
    LogCapture log;
    FileSettingsStore store(dir.path());
    std::string error;
    {
        const auto held =
            platform::DirectoryLock::take(dir.path(), std::chrono::milliseconds(0), error);
        ASSERT_TRUE(held) << error;
        store.setIntegerForKey("Unlock_02", 1002);
        // The first refusal waits the lock's full patience; the sets after it only look.
        const auto before = std::chrono::steady_clock::now();
        store.setIntegerForKey("Unlock_03", 1003);
        store.setIntegerForKey("Unlock_04", 1004);
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
        EXPECT_THAT(store.unsavedKeys(), ElementsAre("Unlock_02", "Unlock_03", "Unlock_04"));
        EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("another game holds the lock")));
        EXPECT_FALSE(store.saveUnsaved());
    }
    // Nothing was written while the lock was held; once it is free, the host's save (at the
    // background or the exit) writes every kept value.
    EXPECT_EQ(FileSettingsStore(dir.path()).getIntegerForKey("Unlock_02", 0), 0);
    EXPECT_TRUE(store.saveUnsaved());
    EXPECT_THAT(store.unsavedKeys(), ElementsAre());
    // A second store is needed here: `store` would answer from its own memory even if the file
    // lacked the values.
    FileSettingsStore next(dir.path());
    for (const auto& [key, value] :
         {std::pair{"Unlock_02", 1002}, {"Unlock_03", 1003}, {"Unlock_04", 1004}}) {
        EXPECT_EQ(next.getIntegerForKey(key, 0), value) << key;
    }
}

}  // namespace
