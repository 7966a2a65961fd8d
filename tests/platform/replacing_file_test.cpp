// A file the game writes as it goes takes the place of the one there without following a link,
// without cutting another game's file and without waiting on a pipe.

#include "platform/files/replacing_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store_test_support.h"

namespace {

using platform::openReplacing;
using platform::ReplacingOpen;
using store_testing::entries;
using store_testing::readText;
using store_testing::TempDir;
using store_testing::writeText;
using testing::ElementsAre;
using testing::HasSubstr;
using Status = ReplacingOpen::Status;

/// Opens `target` and writes `text` into it; the file stays open (and locked) in `opened`.
ReplacingOpen writeReplacing(const std::filesystem::path& target, const std::string& text,
                             const std::filesystem::path& ifBusy = {}) {
    // Returned whatever the status, so callers can check it; only an opened file gets the text. It
    // goes out through ::write with no buffer in between, so readText() sees it while the
    // descriptor is still open.
    ReplacingOpen opened = openReplacing(target, ifBusy);
    if (opened.status == Status::Opened) {
        EXPECT_EQ(::write(opened.fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    return opened;
}

// Closes the descriptor of a result at the end of the scope, also when a failed ASSERT leaves the
// test early. Until then the file counts as being written, so where a guard stands decides how
// long a "game" lives.
class Closing {
  public:
    explicit Closing(const ReplacingOpen& opened) : fd_(opened.fd) {}
    ~Closing() {
        // Guards are built before the status is asserted, so a result without a descriptor has to
        // pass through here.
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same number twice, and by then it could belong to another file.
    Closing(const Closing&) = delete;
    Closing& operator=(const Closing&) = delete;

  private:
    int fd_;
};

TEST(ReplacingFileTest, ALinkInTheFilesPlaceIsReplacedAndWhatItNamesIsLeftAlone) {
    TempDir dir;
    const std::filesystem::path outside = dir.path() / "outside.txt";
    writeText(outside, "someone else's file\n");
    // The target gets a folder of its own, so the listing at the end shows only what the
    // replacement left there, without outside.txt.
    std::filesystem::create_directory(dir.path() / "data");
    const std::filesystem::path target = dir.path() / "data" / "last-session.txt";
    std::filesystem::create_symlink(outside, target);

    const ReplacingOpen opened = writeReplacing(target, "recording\n");
    const Closing closing(opened);
    ASSERT_EQ(opened.status, Status::Opened) << opened.error;
    EXPECT_EQ(opened.path, target);
    EXPECT_EQ(readText(outside), "someone else's file\n");
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(readText(target), "recording\n");
    // A single entry means the link's place was taken and no temporary file stayed behind.
    EXPECT_THAT(entries(dir.path() / "data"), ElementsAre("last-session.txt"));
}

// The first result stays open through the whole test, which is what makes the target busy for the
// later calls.
TEST(ReplacingFileTest, AFileAnotherGameIsWritingIsNeverCut) {
    TempDir dir;
    const std::filesystem::path target = dir.path() / "last-session.txt";
    const ReplacingOpen first = writeReplacing(target, "first game\n");
    const Closing closingFirst(first);
    ASSERT_EQ(first.status, Status::Opened) << first.error;

    // Without a name of its own the second game is refused; with one it writes there.
    const ReplacingOpen refused = openReplacing(target);
    EXPECT_EQ(refused.status, Status::Busy);
    EXPECT_EQ(refused.error, "another game is writing it");
    // The third argument is the path to use when the target is busy; opened.path then tells which
    // of the two was taken.
    const ReplacingOpen second = writeReplacing(target, "second game\n", dir.path() / "own.txt");
    const Closing closingSecond(second);
    ASSERT_EQ(second.status, Status::Opened) << second.error;
    EXPECT_EQ(second.path, dir.path() / "own.txt");
    // The first text must still be whole after both the refused attempt and the diverted one.
    EXPECT_EQ(readText(target), "first game\n");
    EXPECT_EQ(readText(dir.path() / "own.txt"), "second game\n");
    EXPECT_THAT(entries(dir.path()), ElementsAre("last-session.txt", "own.txt"));
}

TEST(ReplacingFileTest, AFileNoGameHoldsAnyMoreIsReplacedWhole) {
    TempDir dir;
    const std::filesystem::path target = dir.path() / "last-session.txt";
    // Longer than the new text on purpose: writing over it without cutting it would leave its
    // tail, and the comparison with "new\n" would fail.
    writeText(target, "an older session, much longer than the new one\n");
    // What a killed game left beside it goes, unless a live one holds it.
    writeText(dir.path() / "last-session.txt.tmp-1-0", "killed\n");
    const ReplacingOpen opened = writeReplacing(target, "new\n");
    const Closing closing(opened);
    ASSERT_EQ(opened.status, Status::Opened) << opened.error;
    EXPECT_EQ(readText(target), "new\n");
    EXPECT_THAT(entries(dir.path()), ElementsAre("last-session.txt"));
}

TEST(ReplacingFileTest, ADirectoryAPipeOrALinkToADeviceInTheFilesPlaceIsRefusedAtOnce) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    // Opening a pipe for writing normally waits for a reader, and there is none here, so an
    // implementation that did so would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    // A link to a device stays: "--record /dev/stdout" must not replace /dev/stdout.
    std::filesystem::create_symlink("/dev/null", dir.path() / "device");
    std::filesystem::create_directory_symlink(dir.path() / "folder", dir.path() / "to-folder");
    // Each name is paired with the exact error expected, so a refusal for the wrong reason fails
    // too.
    for (const auto& [name, kind] :
         {std::pair{"folder", "it is a directory"}, std::pair{"pipe", "it is not a regular file"},
          std::pair{"device", "it is a link to a pipe, device or socket"},
          std::pair{"to-folder", "it is a link to a directory"}}) {
        SCOPED_TRACE(name);
        const ReplacingOpen opened = openReplacing(dir.path() / name);
        EXPECT_EQ(opened.status, Status::Failed);
        EXPECT_EQ(opened.error, kind);
    }
    // All four are still there and nothing was added beside them.
    EXPECT_THAT(entries(dir.path()), ElementsAre("device", "folder", "pipe", "to-folder"));
    // The listing gives names only; this makes sure the entry is still the link and not a file put
    // in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "device"));
}

TEST(ReplacingFileTest, AFolderThatCannotBeWrittenIsAFailureWithTheSystemsReason) {
    TempDir dir;
    // The folder "missing" is not created, so the failure comes from the system and its text has
    // to be part of the error.
    const ReplacingOpen opened = openReplacing(dir.path() / "missing" / "rec.txt");
    EXPECT_EQ(opened.status, Status::Failed);
    EXPECT_THAT(opened.error, HasSubstr("cannot create a file beside it (No such file"));
}

}  // namespace
