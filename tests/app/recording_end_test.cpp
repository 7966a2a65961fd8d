// A recording knows its own end: one that was cut (in the middle of a line, at its size limit or
// a write that failed, or by a kill before its closing line) replays up to its last whole line
// and says where it was cut.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app_test_support.h"

namespace {

using testing::IsEmpty;

const std::string kHeader =
    "# laser-tap recording of a window session\n# window 576x1024\n# level 0\n# music 1\n"
    "# unlocks none\n";

struct EndCase {
    const char* name;
    /// The recording after its five header lines.
    std::string body;
    /// The log line about its end; empty for none.
    std::string said;
    int dumps;
};

void PrintTo(const EndCase& end, std::ostream* out) {
    *out << end.name;
}

class RecordingEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(RecordingEndTest, ReplaysUpToItsLastWholeLineAndSaysWhereItWasCut) {
    const EndCase& end = GetParam();
    app_test::TempDir dir;
    std::ofstream(dir.file("rec.txt"), std::ios::binary) << kHeader << end.body;
    const auto result = app_test::run({LASERTAP_EXE, "--headless", "--script", dir.file("rec.txt"),
                                       "--data-dir", dir.file("data")});
    EXPECT_EQ(result.status, 0) << result.err;
    const app_test::GameRun run = app_test::GameRun::of(result);
    EXPECT_EQ(run.states.size(), static_cast<std::size_t>(end.dumps));
    std::vector<std::string> said;
    for (const std::string& line : run.events()) {
        if (line.find("the recording") != std::string::npos) {
            said.push_back(line);
        }
    }
    if (end.said.empty()) {
        EXPECT_THAT(said, IsEmpty());
    } else {
        EXPECT_THAT(said, testing::ElementsAre("log: " + end.said));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingEndTest,
    testing::Values(
        EndCase{"Whole", "frames 30\ndump\nframes 2\n# end: the window was closed\n", "", 1},
        EndCase{"CutInTheMiddleOfALine", "frames 30\ndump\nframes 12",
                "the recording was cut in the middle of line 8; it is replayed up to line 7", 1},
        EndCase{"CutInTheMiddleOfItsHeader", "# wind",
                "the recording was cut in the middle of line 6; it is replayed up to line 5", 0},
        EndCase{"StoppedAtItsSizeLimit",
                "frames 30\ndump\n# the recording stops here: it reached its size limit\n",
                "the recording was cut before its session ended (it reached its size limit); it "
                "is replayed up to line 8",
                1},
        EndCase{"KilledBeforeItsClosingLine", "frames 30\ndump\n",
                "the recording ends at line 7 without its closing line: its session was cut "
                "there (the game was killed, or its disk was full)",
                1}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

}  // namespace
