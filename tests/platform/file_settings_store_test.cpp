/*
 * Checks FileSettingsStore by its answers, its log lines and the files it leaves in a temporary
 * directory. The usual path is to prepare the directory, build a store, set and get integers, then
 * build another store on the same directory to see what reached the disk, since the first would
 * answer from memory. The log is checked for the number of lines as well as their text, because a
 * lasting problem may be reported only once. Three parameterised suites repeat fixed steps over
 * damaged files, directories that cannot be written and the leftovers of interrupted saves.
 */
#include "platform/store/file_settings_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "platform/read_only_directory.h"
#include "platform/store/directory_lock.h"
#include "platform/store_test_support.h"

namespace {

using namespace std::string_literals;
using platform::FileSettingsStore;
using store_testing::entries;
using store_testing::LogCapture;
using store_testing::makeReadOnly;
using store_testing::makeWritable;
using store_testing::readText;
using store_testing::runWhereReadOnlyHolds;
using store_testing::TempDir;
using store_testing::writeText;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;
using testing::StartsWith;
using testing::UnorderedElementsAre;

// Passed as the default when reading. No test stores -7, so getting it back means that the key is
// absent, which a default of 0 would show less clearly.
constexpr int kAbsent = -7;
// Only the start of the name is fixed; the rest differs from one kept file to the next, so the
// tests match by prefix.
constexpr const char* kDamagedPrefix = "progress.txt.damaged-";

// gtest builds a new fixture for every test, so the directory and the captured log start empty
// each time.
class FileSettingsStoreTest : public testing::Test {
  protected:
    std::filesystem::path file() const { return dir.path() / platform::kProgressFileName; }

    /// Paths of the files kept aside as damaged.
    std::vector<std::filesystem::path> damagedFiles() const {
        // Lists the directory anew on each call, so the result changes as saves move files aside.
        // Callers assert a size of one before they use element 0.
        std::vector<std::filesystem::path> files;
        for (const std::string& name : entries(dir.path())) {
            if (name.starts_with(kDamagedPrefix)) {
                files.push_back(dir.path() / name);
            }
        }
        return files;
    }

    TempDir dir;
    LogCapture log;
};

TEST_F(FileSettingsStoreTest, ValuesSetInOneLaunchAreReadByTheNextWithoutAFlush) {
    FileSettingsStore first(dir.path());
    first.setIntegerForKey("Unlock_02", 1002);
    first.setIntegerForKey("Unlock_10", 10010);
    // Replaces the value set just before, so the file must end up with one line for this key,
    // holding 7.
    first.setIntegerForKey("Unlock_10", 7);
    // The two ends of the int range, which must survive being written as text and parsed again.
    first.setIntegerForKey("Unlock_34", INT_MAX);
    first.setIntegerForKey("Unlock_35", INT_MIN);

    // The first store is still alive: nothing it holds back may matter.
    FileSettingsStore second(dir.path());
    EXPECT_EQ(second.getIntegerForKey("Unlock_02", kAbsent), 1002);
    EXPECT_EQ(second.getIntegerForKey("Unlock_10", kAbsent), 7);
    EXPECT_EQ(second.getIntegerForKey("Unlock_34", kAbsent), INT_MAX);
    EXPECT_EQ(second.getIntegerForKey("Unlock_35", kAbsent), INT_MIN);
    EXPECT_EQ(readText(file()),
              "laser-tap-progress 1\nUnlock_02=1002\nUnlock_10=7\nUnlock_34=2147483647\n"
              "Unlock_35=-2147483648\n");
    EXPECT_THAT(entries(dir.path()), ElementsAre("progress.txt"));
    EXPECT_THAT(log.lines(), ElementsAre());
}

TEST_F(FileSettingsStoreTest, AbsentKeysReadAsTheDefaultAndReadingCreatesNothing) {
    // Two levels are missing, so the first save has to create the parent as well as the directory
    // itself.
    const std::filesystem::path dataDir = dir.path() / "not" / "yet";
    FileSettingsStore store(dataDir);
    EXPECT_EQ(store.getIntegerForKey("Unlock_02", 0), 0);
    EXPECT_EQ(store.getIntegerForKey("Unlock_02", kAbsent), kAbsent);
    // Neither building the store nor looking up a key may create the directory; that is left to
    // the set below.
    EXPECT_FALSE(std::filesystem::exists(dataDir));

    store.setIntegerForKey("Unlock_03", 1003);
    EXPECT_EQ(store.getIntegerForKey("Unlock_02", kAbsent), kAbsent);
    EXPECT_TRUE(std::filesystem::is_regular_file(dataDir / platform::kProgressFileName));
    EXPECT_THAT(log.lines(), ElementsAre());
}

TEST_F(FileSettingsStoreTest, KeysTheFileCannotHoldAreRefusedWithOneLine) {
    FileSettingsStore store(dir.path());
    // Keys that do not fit a KEY=VALUE line: empty, with a space, with the separator, with a tab
    // and with the DEL control character. A refused key is not kept in memory either, so reading
    // it gives the default.
    for (const std::string key : {"", "two words", "a=b", "tab\there", "del\x7f"}) {
        store.setIntegerForKey(key, 1);
        EXPECT_EQ(store.getIntegerForKey(key, kAbsent), kAbsent) << key;
    }
    store.setIntegerForKey("Unlock_02", 1002);
    // Five refusals share one line, and the valid key set after them adds none.
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("refused")));

    FileSettingsStore next(dir.path());
    EXPECT_EQ(next.getIntegerForKey("Unlock_02", kAbsent), 1002);
    EXPECT_THAT(log.lines(), SizeIs(1));
}

TEST_F(FileSettingsStoreTest, TemporariesLeftByAKilledLaunchAreRemovedUnread) {
    writeText(file(), "laser-tap-progress 1\nUnlock_02=1002\n");
    // Well formed but with another value for the same key, so reading 5 would show that a leftover
    // was preferred to the progress file. Such a file counts only when there is no progress file,
    // as the recovery cases below show.
    writeText(dir.path() / "progress.txt.tmp-99999-0", "laser-tap-progress 1\nUnlock_02=5\n");
    FileSettingsStore store(dir.path());
    EXPECT_EQ(store.getIntegerForKey("Unlock_02", kAbsent), 1002);
    EXPECT_THAT(entries(dir.path()), ElementsAre("progress.txt"));
    EXPECT_THAT(log.lines(), ElementsAre());
}

TEST_F(FileSettingsStoreTest, AnUnreadableFileIsLoggedAndKeptAsideWhole) {
    // A directory in the file's place cannot be read, even by root.
    std::filesystem::create_directory(file());
    // The marker shows later that the directory was moved aside with its contents, not emptied or
    // replaced.
    writeText(file() / "inside", "kept");
    FileSettingsStore store(dir.path());
    EXPECT_THAT(log.lines(),
                ElementsAre(AllOf(HasSubstr(file().string()), HasSubstr("cannot be read"))));

    store.setIntegerForKey("Unlock_02", 1002);
    ASSERT_THAT(damagedFiles(), SizeIs(1));
    EXPECT_EQ(readText(damagedFiles()[0] / "inside"), "kept");
    EXPECT_EQ(FileSettingsStore(dir.path()).getIntegerForKey("Unlock_02", kAbsent), 1002);
}

TEST_F(FileSettingsStoreTest, EachDamagedFileIsKeptUnderItsOwnName) {
    // Both rounds normally fall within the same second, so a name made from a coarse time alone
    // could clash and lose the first file.
    for (const std::string junk : {"first junk\n", "second junk\n"}) {
        writeText(file(), junk);
        FileSettingsStore store(dir.path());
        store.setIntegerForKey("Unlock_02", 1002);
    }
    std::vector<std::string> kept;
    for (const auto& damaged : damagedFiles()) {
        kept.push_back(readText(damaged));
    }
    EXPECT_THAT(kept, UnorderedElementsAre("first junk\n", "second junk\n"));
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// A damaged progress file together with what a store must still get out of it and say about it.
struct DamagedCase {
    // Also used as the gtest case name, so it may hold only letters, digits and underscores.
    const char* name;
    // A std::string because some texts contain NUL bytes, at which a C string would end.
    std::string text;
    // Exactly the keys that must be readable; the others the test asks for must come back as
    // absent.
    std::map<std::string, int> readable;
    // Matched as a part of the log line, so a case may give only its beginning.
    const char* problem;
};

// gtest finds this overload by argument type and prints the case name in place of a dump of the
// struct.
void PrintTo(const DamagedCase& damaged, std::ostream* out) {
    *out << damaged.name;
}

class DamagedFileTest : public FileSettingsStoreTest,
                        public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, KeepsReadableKeysLogsOnceAndKeepsTheFileAsideBeforeTheNextWrite) {
    const DamagedCase& damaged = GetParam();
    writeText(file(), damaged.text);
    // A copy, because the key set later is added to it for the last check.
    std::map<std::string, int> expected = damaged.readable;

    FileSettingsStore store(dir.path());
    // These are all the keys that the damaged texts mention, so the loop catches a readable key
    // that was lost as well as a bad line that was accepted.
    for (const char* key : {"Unlock_02", "Unlock_03", "Unlock_04", "Unlock_05"}) {
        const auto entry = expected.find(key);
        EXPECT_EQ(store.getIntegerForKey(key, kAbsent),
                  entry == expected.end() ? kAbsent : entry->second)
            << key;
    }
    ASSERT_THAT(log.lines(), ElementsAre(AllOf(HasSubstr("\"" + file().string() + "\""),
                                               HasSubstr(damaged.problem))));
    EXPECT_EQ(readText(file()), damaged.text) << "reading must leave the file as it is";

    // The first set after a damaged load moves the old file aside and writes the new one. No case
    // uses this key, so it cannot hide a key that was read wrongly.
    store.setIntegerForKey("Unlock_35", 10035);
    expected["Unlock_35"] = 10035;
    ASSERT_THAT(damagedFiles(), SizeIs(1));
    EXPECT_THAT(damagedFiles()[0].filename().string(), StartsWith(kDamagedPrefix));
    EXPECT_EQ(readText(damagedFiles()[0]), damaged.text);
    // The wildcard stands for the damage line checked above; the second line must tell the player
    // where the old file went.
    EXPECT_THAT(log.lines(), ElementsAre(testing::_, HasSubstr(damagedFiles()[0].string())));

    // The new file is clean and holds what could be read plus the new value.
    FileSettingsStore next(dir.path());
    // Still the same two lines, so loading the replacement reported nothing.
    EXPECT_THAT(log.lines(), SizeIs(2));
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(next.getIntegerForKey(key, kAbsent), value) << key;
    }
}

// LargerThanAnyProgressFile puts 1 << 20 newlines before Unlock_03, far past the 64 KiB limit, so
// only Unlock_02 is read. The 5000 junk lines take 25,000 bytes, so Unlock_04 after them is still
// within it. In ValueOutOfRange, 2147483648 and -2147483649 are each one step outside the range
// and 12a is no number, which makes three problems, while -2147483648 is INT_MIN and is kept. The
// s suffix on two texts keeps the bytes after their embedded NULs.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    testing::Values(
        DamagedCase{"LargerThanAnyProgressFile",
                    "laser-tap-progress 1\nUnlock_02=1002\n" + std::string(1 << 20, '\n') +
                        "Unlock_03=1003\n",
                    {{"Unlock_02", 1002}},
                    "it is larger than 64 KiB; only its first 64 KiB are read"},
        DamagedCase{"ThousandsOfBadLinesMakeOneLine",
                    "laser-tap-progress 1\n" + repeated("junk\n", 5000) + "Unlock_04=1004\n",
                    {{"Unlock_04", 1004}},
                    "line 2 is not KEY=VALUE (problems in all: 5000)"},
        DamagedCase{"JunkBytes",
                    "laser-tap-progress 1\nUnlock_02=1002\n\0\xff\x13junk\nUnlock_04=1004\n"s,
                    {{"Unlock_02", 1002}, {"Unlock_04", 1004}},
                    "line 3 is not KEY=VALUE"},
        DamagedCase{"MissingVersionLine",
                    "Unlock_02=1002\nUnlock_03=1003\n",
                    {{"Unlock_02", 1002}, {"Unlock_03", 1003}},
                    "the first line is not \"laser-tap-progress 1\""},
        DamagedCase{"UnknownVersionLine",
                    "laser-tap-progress one\nUnlock_02=1002\n",
                    {{"Unlock_02", 1002}},
                    "the version line is unknown"},
        DamagedCase{"FutureVersion",
                    "laser-tap-progress 2\nUnlock_02=1002\nUnlock_03:1003:signed\n",
                    {{"Unlock_02", 1002}},
                    "written by a newer version of the game (\"laser-tap-progress 2\")"},
        DamagedCase{"ValueOutOfRange",
                    "laser-tap-progress 1\nUnlock_02=2147483648\nUnlock_03=-2147483648\n"
                    "Unlock_04=-2147483649\nUnlock_05=12a\n",
                    {{"Unlock_03", INT_MIN}},
                    "line 2 has a value out of the 32-bit range (problems in all: 3)"},
        DamagedCase{"DuplicatedKey",
                    "laser-tap-progress 1\nUnlock_02=1\nUnlock_02=1002\n",
                    {{"Unlock_02", 1002}},
                    "line 3 repeats the key \"Unlock_02\" (the last counts)"},
        DamagedCase{"EmptyFile", "", {}, "the file is empty"},
        DamagedCase{"ForeignBinaryFile",
                    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0"s,
                    {},
                    "the first line is not"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

// A way to make the data directory unusable, paired with the way to undo it.
struct UnwritableCase {
    const char* name;
    /// Makes the data directory unusable under `root`; returns its path.
    std::function<std::filesystem::path(const std::filesystem::path& root)> breakDirectory;
    // Gets the same `root` as breakDirectory and only takes the obstacle away; a directory that is
    // then missing is for the store to create.
    std::function<void(const std::filesystem::path& root)> repair;
    /// Only permissions make it unusable, and root ignores them: run as root, the case runs in a
    /// child process where they hold.
    bool byPermissions;
};

void PrintTo(const UnwritableCase& unwritable, std::ostream* out) {
    *out << unwritable.name;
}

// The checks are in a method, not in the test body, so that they can run in this process or inside
// a child.
class UnwritableDirectoryTest : public FileSettingsStoreTest,
                                public testing::WithParamInterface<UnwritableCase> {
  protected:
    // `viaSet` chooses how the save is retried after the repair: by another set when true, by
    // saveUnsaved when false.
    void keepsValuesLogsOnceAndRetries(bool viaSet) {
        const UnwritableCase& unwritable = GetParam();
        // A capture of its own, because the fixture's `log` spans both ways of retrying and the
        // one-line count has to hold for each.
        const LogCapture runLog;
        // The first way leaves a repaired directory with a saved file, so the second needs another
        // root to start broken.
        const std::filesystem::path root = dir.path() / (viaSet ? "by-set" : "by-save");
        std::filesystem::create_directory(root);
        const std::filesystem::path dataDir = unwritable.breakDirectory(root);
        FileSettingsStore store(dataDir);
        store.setIntegerForKey("Unlock_02", 1002);
        store.setIntegerForKey("Unlock_03", 1003);
        // Replaces 1002 while nothing can be saved; the retry must write this latest value, not
        // the first one.
        store.setIntegerForKey("Unlock_02", 1);
        EXPECT_EQ(store.getIntegerForKey("Unlock_02", kAbsent), 1);
        EXPECT_EQ(store.getIntegerForKey("Unlock_03", kAbsent), 1003);
        EXPECT_THAT(runLog.lines(),
                    ElementsAre(AllOf(HasSubstr("cannot save progress"), HasSubstr(root.string()),
                                      HasSubstr("kept for this session"))));
        // Three sets failed but only two keys wait, since the second set of Unlock_02 took the
        // place of the first.
        EXPECT_THAT(store.unsavedKeys(), ElementsAre("Unlock_02", "Unlock_03"));
        EXPECT_FALSE(store.saveUnsaved());

        // Once the directory can be written, the next save writes everything: a set, even of an
        // unchanged value, or the host's save at the background or the exit.
        unwritable.repair(root);
        if (viaSet) {
            // Names only Unlock_02 but must bring Unlock_03 to the disk as well. A store that
            // skipped sets of an equal value would leave both unsaved.
            store.setIntegerForKey("Unlock_02", 1);
        } else {
            EXPECT_TRUE(store.saveUnsaved());
        }
        EXPECT_THAT(store.unsavedKeys(), ElementsAre());
        FileSettingsStore next(dataDir);
        EXPECT_EQ(next.getIntegerForKey("Unlock_02", kAbsent), 1);
        EXPECT_EQ(next.getIntegerForKey("Unlock_03", kAbsent), 1003);
        // Still the line from the first failure: the failed retry, the successful save and the new
        // store added nothing.
        EXPECT_THAT(runLog.lines(), SizeIs(1));
    }
};

TEST_P(UnwritableDirectoryTest, KeepsValuesForTheSessionLogsOnceAndRetries) {
    for (const bool viaSet : {true, false}) {
        SCOPED_TRACE(viaSet ? "retried by a set" : "retried by saveUnsaved");
        // Effective user 0 is root, which permission bits do not stop. The cases broken by a file
        // of the wrong type fail for root too, so they run here directly.
        if (!GetParam().byPermissions || ::geteuid() != 0) {
            keepsValuesLogsOnceAndRetries(viaSet);
            continue;
        }
        // Three outcomes are told apart: a child that could not run skips the test with its
        // reason, one that ran and failed fails it, and one that passed lets the loop go on.
        // GTEST_SKIP returns at once, so the other way of retrying is then not tried.
        const auto child = runWhereReadOnlyHolds(
            dir.path(), [this, viaSet] { keepsValuesLogsOnceAndRetries(viaSet); });
        if (!child.ran) {
            GTEST_SKIP() << child.reason;
        }
        EXPECT_TRUE(child.passed)
            << "the case failed in its child process (its failures are above)";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableDirectoryTest,
    testing::Values(UnwritableCase{"DataDirectoryIsARegularFile",
                                   [](const std::filesystem::path& root) {
                                       writeText(root / "data", "not a directory");
                                       return root / "data";
                                   },
                                   [](const std::filesystem::path& root) {
                                       // Nothing is left at the path afterwards, so the next save
                                       // also has to create the directory.
                                       std::filesystem::remove(root / "data");
                                   },
                                   false},
                    UnwritableCase{"ParentIsARegularFile",
                                   [](const std::filesystem::path& root) {
                                       writeText(root / "parent", "not a directory");
                                       // This path runs through a regular file, so the directory
                                       // does not exist and cannot be created.
                                       return root / "parent" / "laser-tap";
                                   },
                                   [](const std::filesystem::path& root) {
                                       std::filesystem::remove(root / "parent");
                                   },
                                   false},
                    UnwritableCase{
                        "ReadOnlyDataDirectory",
                        [](const std::filesystem::path& root) {
                            // Created before it is made read-only, so what fails is writing inside
                            // it, not creating it.
                            std::filesystem::create_directory(root / "data");
                            makeReadOnly(root / "data");
                            return root / "data";
                        },
                        [](const std::filesystem::path& root) { makeWritable(root / "data"); },
                        true}),
    [](const testing::TestParamInfo<UnwritableCase>& info) { return info.param.name; });

TEST_F(FileSettingsStoreTest, AFileEditedByHandIsReadForWhatItSays) {
    // Mixes what editors and people leave behind: a UTF-8 byte order mark, CRLF and LF line ends,
    // empty lines, blanks around keys and values, and a last line without a newline.
    const std::string edited =
        "\xef\xbb\xbflaser-tap-progress 1\r\n\r\n  Unlock_02 = 1002\r\n\tUnlock_03=1003  \n\n"
        "Unlock_10=10010";
    writeText(file(), edited);
    FileSettingsStore store(dir.path());
    EXPECT_EQ(store.getIntegerForKey("Unlock_02", kAbsent), 1002);
    EXPECT_EQ(store.getIntegerForKey("Unlock_03", kAbsent), 1003);
    EXPECT_EQ(store.getIntegerForKey("Unlock_10", kAbsent), 10010);
    EXPECT_THAT(log.lines(), ElementsAre());

    // Nothing is wrong with it, so the next save rewrites it in place without keeping it aside.
    store.setIntegerForKey("Unlock_04", 1004);
    // The rewritten file has lost the mark, the carriage returns and the blanks. Its keys are
    // sorted: Unlock_04 was set last but stands before Unlock_10.
    EXPECT_EQ(readText(file()),
              "laser-tap-progress 1\nUnlock_02=1002\nUnlock_03=1003\nUnlock_04=1004\n"
              "Unlock_10=10010\n");
    EXPECT_THAT(damagedFiles(), ElementsAre());
}

TEST_F(FileSettingsStoreTest, APipeInTheFilesPlaceIsNotWaitedOnAndIsKeptAside) {
    // Opening a pipe for reading normally blocks until a writer opens it. None ever does here, so
    // a plain open would hang in the store's constructor.
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    FileSettingsStore store(dir.path());
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("not a regular file (a pipe)")));
    store.setIntegerForKey("Unlock_02", 1002);
    ASSERT_THAT(damagedFiles(), SizeIs(1));
    // Still a pipe, so it was moved aside as it is and not copied into a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(damagedFiles()[0]));
    EXPECT_EQ(readText(file()), "laser-tap-progress 1\nUnlock_02=1002\n");
}

// What an interrupted save or an earlier repair may leave in a directory without a progress file,
// and what a new store must make of it.
struct RecoveryCase {
    const char* name;
    /// Files in the data directory, which has no progress file, by name.
    std::map<std::string, std::string> files;
    // Checked twice: in the store that recovers the keys and in another one built after its next
    // save. Empty when nothing may be recovered.
    std::map<std::string, int> expected;
    /// Part of the one log line; empty for none.
    const char* logged;
    /// Files left once the store is built.
    std::vector<std::string> left;
};

void PrintTo(const RecoveryCase& recovery, std::ostream* out) {
    *out << recovery.name;
}

class RecoveryTest : public FileSettingsStoreTest,
                     public testing::WithParamInterface<RecoveryCase> {};

TEST_P(RecoveryTest, AStartWithoutAProgressFileRecoversFromWhatASaveLeft) {
    const RecoveryCase& recovery = GetParam();
    // Another game holding the lock at the start only puts off the clearing up to the first save.
    for (const bool lockHeld : {false, true}) {
        SCOPED_TRACE(lockHeld ? "lock held at the start" : "lock free");
        // Each pass needs its own directory, because the first ends with a saved progress file,
        // and that would rule out recovery from a temporary file.
        const std::filesystem::path data = dir.path() / (lockHeld ? "held" : "free");
        std::filesystem::create_directory(data);
        // Filled in the map's order, so the names are sorted; the comparison with the directory's
        // entries below depends on order.
        std::vector<std::string> written;
        for (const auto& [name, text] : recovery.files) {
            writeText(data / name, text);
            written.push_back(name);
        }
        // `log` runs on through both passes, so its length now marks where this pass's lines
        // begin.
        const std::size_t logged = log.lines().size();
        // An optional, so that the store can be built inside the block while the lock is held and
        // still outlive it.
        std::optional<FileSettingsStore> store;
        {
            std::string error;
            // Released at the end of the block, right after the store is built, so it hinders only
            // the start and the set further down can save.
            const auto held =
                lockHeld ? platform::DirectoryLock::take(data, std::chrono::milliseconds(0), error)
                         : std::nullopt;
            ASSERT_EQ(held.has_value(), lockHeld) << error;
            store.emplace(data);
        }
        for (const auto& [key, value] : recovery.expected) {
            EXPECT_EQ(store->getIntegerForKey(key, kAbsent), value) << key;
        }
        EXPECT_EQ(store->getIntegerForKey("Unlock_09", kAbsent), kAbsent);
        const std::vector<std::string> lines(log.lines().begin() + logged, log.lines().end());
        if (*recovery.logged == '\0') {
            EXPECT_THAT(lines, ElementsAre());
        } else {
            EXPECT_THAT(lines, ElementsAre(HasSubstr(recovery.logged)));
        }
        // With the lock held, the start must recover the values but leave the files as it found
        // them. With it free, a complete temporary file has given way to progress.txt and a cut
        // one is gone.
        EXPECT_THAT(entries(data), testing::ElementsAreArray(lockHeld ? written : recovery.left));

        // The next save holds the recovered keys; nothing recovered from is deleted by it, but
        // what a killed save left is.
        store->setIntegerForKey("Unlock_35", 10035);
        FileSettingsStore next(data);
        for (const auto& [key, value] : recovery.expected) {
            EXPECT_EQ(next.getIntegerForKey(key, kAbsent), value) << key;
        }
        EXPECT_EQ(next.getIntegerForKey("Unlock_35", kAbsent), 10035);
        // Holds for both passes, so temporary files that the held lock protected at the start are
        // cleared by the first save.
        for (const std::string& name : entries(data)) {
            EXPECT_THAT(name, testing::Not(HasSubstr(".tmp-")));
        }
    }
}

// Ends with a newline after its last entry, unlike the cut text among the cases, which stops
// inside a value.
const std::string kCompleteSave = "laser-tap-progress 1\nUnlock_02=1002\nUnlock_03=1003\n";
// Lacks Unlock_03, so that key tells which of two complete files was taken.
const std::string kOlderSave = "laser-tap-progress 1\nUnlock_02=1002\n";
// The last line makes it damaged while Unlock_04 stays readable. kCompleteSave has no such key, so
// the two sources cannot be confused.
const std::string kKeptAside = "laser-tap-progress 1\nUnlock_04=1004\nbroken\n";

// The cut file ends in Unlock_02=10, which would parse as a valid 10 although its line was never
// finished; a temporary file without its end is therefore dropped whole and without a log line. A
// file kept aside is treated differently: its readable keys are used, it stays where it is, and no
// progress.txt appears until the next save. When both kinds are present, the complete temporary
// file comes first and is the only one reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecoveryTest,
    testing::Values(RecoveryCase{"CompleteTemporaryFile",
                                 {{"progress.txt.tmp-123-0", kCompleteSave}},
                                 {{"Unlock_02", 1002}, {"Unlock_03", 1003}},
                                 "recovered the save left in",
                                 {"progress.txt"}},
                    RecoveryCase{"CutTemporaryFileIsNotTrusted",
                                 {{"progress.txt.tmp-123-0", "laser-tap-progress 1\nUnlock_02=10"}},
                                 {},
                                 "",
                                 {}},
                    RecoveryCase{"KeptAsideFile",
                                 {{"progress.txt.damaged-20260101T000000Z", kKeptAside}},
                                 {{"Unlock_04", 1004}},
                                 "readable keys taken from",
                                 {"progress.txt.damaged-20260101T000000Z"}},
                    RecoveryCase{"TemporaryFileBeforeKeptAsideFile",
                                 {{"progress.txt.tmp-123-0", kCompleteSave},
                                  {"progress.txt.damaged-20260101T000000Z", kKeptAside}},
                                 {{"Unlock_02", 1002}, {"Unlock_03", 1003}},
                                 "recovered the save left in",
                                 {"progress.txt", "progress.txt.damaged-20260101T000000Z"}}),
    [](const testing::TestParamInfo<RecoveryCase>& info) { return info.param.name; });

TEST_F(FileSettingsStoreTest, OfSeveralCompleteTemporaryFilesTheNewestIsRecovered) {
    writeText(dir.path() / "progress.txt.tmp-1-0", kCompleteSave);
    writeText(dir.path() / "progress.txt.tmp-1-1", kOlderSave);
    // Set back an hour although this file was written last and its name sorts last, so only the
    // modification time can point to the other one.
    std::filesystem::last_write_time(
        dir.path() / "progress.txt.tmp-1-1",
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    FileSettingsStore store(dir.path());
    EXPECT_EQ(store.getIntegerForKey("Unlock_03", kAbsent), 1003);
    // The older file is cleared as well, even though it was complete.
    EXPECT_THAT(entries(dir.path()), ElementsAre("progress.txt"));
}

}  // namespace
