#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "platform/store/file_settings_store.h"
#include "platform/store/progress_file.h"
#include "platform/store_test_support.h"

namespace {

using platform::FileSettingsStore;
using store_testing::entries;
using store_testing::LogCapture;
using store_testing::readText;
using store_testing::TempDir;
using store_testing::writeText;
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

bool holdsValuesAfter(const std::map<std::string, int>& values, long sets) {
    for (int key = 0; key < kKeys; ++key) {
        const auto entry = values.find(keyOf(key));
        if ((entry == values.end() ? 0 : entry->second) != valueAfter(sets, key)) {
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
        // A kill before the very first save finished leaves only its temporary file.
        ASSERT_THAT(log.lines(), testing::Each(testing::HasSubstr("recovered the save left in")))
            << "after kill " << kill;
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

/// A memory file system when there is one: a kill is not a power cut, so syncs need not reach a
/// disk, and a thousand rounds stay quick.
std::filesystem::path fastBase() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error)
               ? std::filesystem::path("/dev/shm")
               : std::filesystem::temp_directory_path();
}

/// A writer child stopped at every system call, so that it can be killed between any two of
/// them: every step of the write sequence is reached, in the same order on every run.
class TracedWriter {
  public:
    TracedWriter(FileSettingsStore& store, long first, std::atomic<long>& finished)
        : pid_(::fork()) {
        if (pid_ == 0) {
            ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            ::raise(SIGSTOP);
            writeUntilKilled(store, first, finished);
        }
        int status = 0;
        if (pid_ < 0 || ::waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status) ||
            ::ptrace(PTRACE_SETOPTIONS, pid_, nullptr,
                     reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)) != 0) {
            ADD_FAILURE() << "cannot trace the writer";
            kill();
        }
    }
    ~TracedWriter() { kill(); }
    TracedWriter(const TracedWriter&) = delete;
    TracedWriter& operator=(const TracedWriter&) = delete;

    /// Runs the writer to its next system-call entry or exit; false when it cannot.
    bool step() {
        long signal = 0;
        while (pid_ > 0 &&
               ::ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(signal)) == 0) {
            int status = 0;
            if (::waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) {
                pid_ = -1;
                return false;
            }
            if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
                return true;
            }
            signal = WSTOPSIG(status);  // not ours: passed on
        }
        return false;
    }

    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_;
};

/// System-call stops a writer from `store` needs to finish `sets` sets (it is killed after).
int stepsForSets(FileSettingsStore& store, long first, long sets, SharedCounter& finished) {
    finished.value().store(0);
    TracedWriter writer(store, first, finished.value());
    int steps = 0;
    while (finished.value().load() < sets && writer.step()) {
        ++steps;
    }
    return steps;
}

std::map<std::string, int> kDamagedReadable{{"Unlock_20", 10020}, {"Unlock_21", 10021}};
const std::string kDamagedText =
    "laser-tap-progress 1\nUnlock_20=10020\nnot a key line\nUnlock_21=10021\n";

TEST(FileSettingsStoreKillTest, AThousandKillsAtEveryStepOfTheWriteSequenceLoseNoFinishedSet) {
    constexpr int kRounds = 1000;
    constexpr long kSetsPerSpan = 3;
    TempDir dir(fastBase());
    LogCapture log;
    SharedCounter finished;
    ASSERT_FALSE(HasFailure());
    const std::filesystem::path file = dir.path() / platform::kProgressFileName;
    FileSettingsStore(dir.path()).setIntegerForKey(keyOf(0), valueAfter(1, 0));
    long onDisk = 1;

    // The kill points cycle through every stop of a few whole sets.
    std::optional<FileSettingsStore> store(std::in_place, dir.path());
    const int span = stepsForSets(*store, onDisk, kSetsPerSpan, finished);
    ASSERT_GT(span, 0);
    onDisk += kSetsPerSpan;
    store.emplace(dir.path());
    if (holdsValuesAfter(*store, onDisk + 1)) {
        ++onDisk;
    }

    for (int round = 0; round < kRounds; ++round) {
        const int steps = 1 + round % span;
        finished.value().store(0);
        {
            TracedWriter writer(*store, onDisk, finished.value());
            for (int step = 0; step < steps && writer.step(); ++step) {
            }
        }
        const long returned = onDisk + finished.value().load();

        ASSERT_TRUE(std::filesystem::exists(file)) << "no progress file after round " << round;
        const platform::ProgressContents contents = platform::parseProgress(readText(file));
        ASSERT_FALSE(contents.damaged()) << "round " << round << ": " << contents.firstProblem;
        if (holdsValuesAfter(contents.values, returned + 1)) {
            onDisk = returned + 1;
        } else {
            ASSERT_TRUE(holdsValuesAfter(contents.values, returned))
                << "round " << round << " (killed at stop " << steps << ") with " << returned
                << " sets returned";
            onDisk = returned;
        }
        store.emplace(dir.path());
        ASSERT_THAT(log.lines(), testing::IsEmpty()) << "after round " << round;
    }
    EXPECT_THAT(entries(dir.path()), IsSubsetOf({"progress.txt"}));
    RecordProperty("stops_per_span", std::to_string(span));
}

TEST(FileSettingsStoreKillTest, AKillWhileADamagedFileIsKeptAsideLeavesItOrItsWholeReplacement) {
    TempDir root(fastBase());
    SharedCounter finished;
    ASSERT_FALSE(HasFailure());
    const auto freshRound = [&](int round) {
        const std::filesystem::path dir = root.path() / std::to_string(round);
        std::filesystem::create_directory(dir);
        writeText(dir / platform::kProgressFileName, kDamagedText);
        return dir;
    };
    // The first set replaces the damaged file; the second is an ordinary save after it.
    int span = 0;
    {
        LogCapture log;
        FileSettingsStore store(freshRound(-1));
        span = stepsForSets(store, 0, 2, finished);
    }
    ASSERT_GT(span, 0);

    for (int steps = 1; steps <= span; ++steps) {
        const std::filesystem::path dir = freshRound(steps);
        const std::filesystem::path file = dir / platform::kProgressFileName;
        LogCapture log;
        long returned = 0;
        {
            FileSettingsStore store(dir);
            finished.value().store(0);
            TracedWriter writer(store, 0, finished.value());
            for (int step = 0; step < steps && writer.step(); ++step) {
            }
            writer.kill();
            returned = finished.value().load();
        }

        ASSERT_TRUE(std::filesystem::exists(file)) << "no progress file after stop " << steps;
        const std::string text = readText(file);
        if (text != kDamagedText) {
            const platform::ProgressContents contents = platform::parseProgress(text);
            ASSERT_FALSE(contents.damaged()) << "stop " << steps << ": " << contents.firstProblem;
            ASSERT_TRUE(holdsValuesAfter(contents.values, returned) ||
                        holdsValuesAfter(contents.values, returned + 1))
                << "stop " << steps << " with " << returned << " sets returned";
        }
        for (const std::string& name : entries(dir)) {
            if (name.find(".damaged-") != std::string::npos) {
                EXPECT_EQ(readText(dir / name), kDamagedText) << "stop " << steps;
            }
        }
        FileSettingsStore next(dir);
        for (const auto& [key, value] : kDamagedReadable) {
            ASSERT_EQ(next.getIntegerForKey(key, 0), value) << "stop " << steps << ": " << key;
        }
        ASSERT_TRUE(holdsValuesAfter(next, returned) || holdsValuesAfter(next, returned + 1))
            << "stop " << steps << ": " << describe(next);
        std::filesystem::remove_all(dir);
    }
    RecordProperty("stops_in_span", std::to_string(span));
}

}  // namespace
