#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "platform/store/file_settings_store.h"
#include "platform/store_test_support.h"

namespace {

using platform::FileSettingsStore;
using store_testing::entries;
using store_testing::LogCapture;
using store_testing::TempDir;
using testing::IsSubsetOf;

constexpr int kKeys = 4;
constexpr int kKills = 200;
constexpr int kMaxDelayMicroseconds = 3000;
// Bounds the whole test on a slow disk; the rounds it reaches still count.
constexpr std::chrono::seconds kTimeBudget(8);

// The writer's sets form one sequence over all rounds: set n writes key n % kKeys with the value
// n / kKeys + 1, so the file after any number of sets is known exactly.
std::string keyOf(int key) {
    return "Unlock_0" + std::to_string(2 + key);
}

int valueAfter(long sets, int key) {
    return static_cast<int>((sets - key + kKeys - 1) / kKeys);
}

bool holdsValuesAfter(FileSettingsStore& store, long sets) {
    for (int key = 0; key < kKeys; ++key) {
        if (store.getIntegerForKey(keyOf(key), 0) != valueAfter(sets, key)) {
            return false;
        }
    }
    return true;
}

std::string describe(FileSettingsStore& store) {
    std::ostringstream text;
    for (int key = 0; key < kKeys; ++key) {
        text << keyOf(key) << '=' << store.getIntegerForKey(keyOf(key), 0) << ' ';
    }
    return text.str();
}

/// A counter in memory shared with forked children.
class SharedCounter {
  public:
    SharedCounter()
        : memory_(::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS, -1, 0)) {
        if (memory_ == MAP_FAILED) {
            ADD_FAILURE() << "mmap failed";
            memory_ = nullptr;
        } else {
            counter_ = new (memory_) std::atomic<long>(0);
        }
    }
    ~SharedCounter() {
        if (memory_ != nullptr) {
            ::munmap(memory_, sizeof(std::atomic<long>));
        }
    }
    SharedCounter(const SharedCounter&) = delete;
    SharedCounter& operator=(const SharedCounter&) = delete;

    std::atomic<long>& value() { return *counter_; }

  private:
    void* memory_;
    std::atomic<long>* counter_ = nullptr;
};

/// The child: sets values from the sequence, from set `first` on, until it is killed, counting in
/// `finished` each set that has returned.
[[noreturn]] void writeUntilKilled(FileSettingsStore& store, long first,
                                   std::atomic<long>& finished) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (long set = first;; ++set) {
        const int key = static_cast<int>(set % kKeys);
        store.setIntegerForKey(keyOf(key), static_cast<int>(set / kKeys + 1));
        finished.store(set - first + 1);
    }
}

TEST(FileSettingsStoreKillTest, AKillAtAnyMomentLeavesTheLastFinishedSetOrTheOneUnderWay) {
    TempDir dir;
    LogCapture log;
    SharedCounter finished;
    ASSERT_FALSE(HasFailure());
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delay(0, kMaxDelayMicroseconds);
    const auto deadline = std::chrono::steady_clock::now() + kTimeBudget;

    long onDisk = 0;  // sets the file is known to hold
    for (int kill = 0; kill < kKills && std::chrono::steady_clock::now() < deadline; ++kill) {
        std::optional<FileSettingsStore> store(std::in_place, dir.path());
        finished.value().store(0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) {
            writeUntilKilled(*store, onDisk, finished.value());
        }
        ::usleep(static_cast<useconds_t>(delay(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;

        // Durable at return: every finished set is on disk; the one under way may be too.
        const long returned = onDisk + finished.value().load();
        store.emplace(dir.path());
        ASSERT_THAT(log.lines(), testing::IsEmpty()) << "after kill " << kill;
        if (holdsValuesAfter(*store, returned + 1)) {
            onDisk = returned + 1;
        } else {
            ASSERT_TRUE(holdsValuesAfter(*store, returned))
                << "after kill " << kill << " with " << returned
                << " sets returned, the file holds " << describe(*store);
            onDisk = returned;
        }
    }
    // No damaged file was kept aside and no temporary file outlives the next launch.
    EXPECT_THAT(entries(dir.path()), IsSubsetOf({"progress.txt"}));
    RecordProperty("sets_on_disk", std::to_string(onDisk));
}

}  // namespace
