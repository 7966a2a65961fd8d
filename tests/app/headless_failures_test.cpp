// The headless runner's exit status tells the truth: work it could not do is one clear line on
// standard error and exit status 2, and leaves no partial file behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app_test_support.h"

namespace {

using app_test::TempDir;
using testing::HasSubstr;

// One row of the suite below. All its texts but `name` pass through withDir before use, since the
// test's directory is known only at run time. `name` becomes the test's suffix, where GoogleTest
// takes only letters, digits and underscores.
struct FailureCase {
    const char* name;
    /// Shell commands run before the game, which starts as `"$@"` (the game and its options).
    const char* shellBefore;
    /// What is on standard input when it is not redirected by `shellBefore`.
    const char* script;
    /// Extra options; "{dir}" stands for the test's directory.
    std::vector<std::string> options;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureCase; without it a failing case is shown as raw bytes.
void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

// Each search starts again from the front until no "{dir}" is left, so `dir` must not contain
// "{dir}" itself or the loop would not end.
std::string withDir(std::string text, const std::string& dir) {
    for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}")) {
        text.replace(at, 5, dir);
    }
    return text;
}

class HeadlessFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(HeadlessFailureTest, ExitsTwoWithOneLineAndLeavesNoPartialFile) {
    const FailureCase& failure = GetParam();
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "shots");
    // The first word after the `-c` text becomes `$0`, here the game, and the rest become `"$@"`.
    // `exec` puts the game in the shell's place, so the redirections, limits and ignored signals
    // set by `shellBefore` carry over to it and the status seen is its own.
    std::vector<std::string> argv{"/bin/sh",
                                  "-c",
                                  withDir(failure.shellBefore, dir.path()) + " exec \"$0\" \"$@\"",
                                  LASERTAP_EXE,
                                  "--headless",
                                  "--data-dir",
                                  dir.file("data")};
    for (const std::string& option : failure.options) {
        argv.push_back(withDir(option, dir.path()));
    }
    const auto result = app_test::run(argv, withDir(failure.script, dir.path()));
    EXPECT_EQ(result.status, 2) << result.err;
    ASSERT_THAT(result.err, HasSubstr(withDir(failure.message, dir.path())));
    // One newline means one line: a second message about the same failure would fail here.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "shots"));
    // The device case must leave /dev/null a character device, not a regular file put in its
    // place.
    struct stat null {};
    EXPECT_TRUE(::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode));
}

// /proc/self/mem opens but reading its unmapped start fails, and a directory as standard input
// opens but cannot be read, so both reach the read error and not the open error. The 65 MiB file
// is sparse and just over the limit. Opening a pipe that has no writer would block, so it has to
// be refused by its type. `ulimit -f 8` caps file size at a few KiB; ignoring XFSZ makes the write
// fail instead of killing the game. Writes to /dev/full fail as on a full disk.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessFailureTest,
    testing::Values(FailureCase{"ReadErrorOnTheScriptFile",
                                "",
                                "",
                                {"--script", "/proc/self/mem"},
                                "cannot read script '/proc/self/mem': Input/output error"},
                    FailureCase{"ReadErrorOnStandardInput",
                                "exec < /;",
                                "",
                                {"--script", "-"},
                                "cannot read the script on standard input: Is a directory"},
                    FailureCase{"ScriptLargerThanTheLimit",
                                "truncate -s 65M {dir}/long.txt;",
                                "",
                                {"--script", "{dir}/long.txt"},
                                "is larger than 64 MiB"},
                    FailureCase{"ScriptIsAPipe",
                                "mkfifo {dir}/pipe;",
                                "",
                                {"--script", "{dir}/pipe"},
                                "is not a regular file"},
                    FailureCase{"ScreenshotOnAFullDisk",
                                "trap '' XFSZ; ulimit -f 8;",
                                "wait 1\nscreenshot {dir}/shots/home.png\ndump\n",
                                {"--script", "-"},
                                "script line 2: cannot write '{dir}/shots/home.png'"},
                    FailureCase{"ScreenshotIntoAMissingFolder",
                                "",
                                "screenshot {dir}/shots/no/such/home.png\n",
                                {"--script", "-"},
                                "script line 1: cannot write"},
                    FailureCase{"ScreenshotOverADevice",
                                "",
                                "screenshot /dev/null\n",
                                {"--script", "-"},
                                "cannot write '/dev/null': not a regular file"},
                    FailureCase{"OutputToAFullDisk",
                                "exec > /dev/full;",
                                "wait 1\ndump\n",
                                {"--script", "-"},
                                "cannot write the run's output: No space left on device"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The first run writes a whole picture; the second aims at the same path under a file size limit
// too small for it, so it must fail without truncating the old file.
TEST(HeadlessScreenshotTest, AFailedScreenshotLeavesTheFileItWouldHaveReplaced) {
    TempDir dir;
    const std::string shot = dir.file("home.png");
    ASSERT_EQ(app_test::playScript("wait 1\nscreenshot " + shot + "\n", dir.file("data")).status,
              0);
    const auto before = std::filesystem::file_size(shot);
    const auto result =
        app_test::run({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"",
                       LASERTAP_EXE, "--headless", "--script", "-", "--data-dir", dir.file("data")},
                      "wait 2\nscreenshot " + shot + "\n");
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(std::filesystem::file_size(shot), before);
    // Counts the direct entries of the directory: a temporary file left beside the picture would
    // make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2)
        << "only the data folder and the first screenshot";
}

}  // namespace
