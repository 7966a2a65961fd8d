// The window's trace file: a new file in the old one's place (no link followed), a device written
// as it is, and a pipe nobody reads refused at once rather than waited on.

#include "app/desktop/trace_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app_test_support.h"

namespace {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TraceTargetTest, ALinkInTheTracesPlaceIsReplacedAndWhatItNamesIsLeftAlone) {
    app_test::TempDir dir;
    std::ofstream(dir.file("outside.txt")) << "someone else's file\n";
    std::filesystem::create_symlink(dir.file("outside.txt"), dir.file("trace.txt"));
    std::string error;
    {
        const app::TraceTarget trace(dir.file("trace.txt"), error);
        ASSERT_TRUE(trace.ok()) << error;
        std::fputs("log: traced\n", trace.stream());
    }
    EXPECT_EQ(fileText(dir.file("outside.txt")), "someone else's file\n");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("trace.txt")));
    EXPECT_EQ(fileText(dir.file("trace.txt")), "log: traced\n");
}

TEST(TraceTargetTest, ADeviceIsWrittenAsItIsAndAPipeNobodyReadsIsRefusedAtOnce) {
    app_test::TempDir dir;
    std::string error;
    const app::TraceTarget device("/dev/null", error);
    EXPECT_TRUE(device.ok()) << error;
    struct stat null {};
    EXPECT_TRUE(::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode));

    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    const app::TraceTarget pipe(dir.file("pipe"), error);
    EXPECT_FALSE(pipe.ok());
    EXPECT_EQ(error,
              "cannot write the trace to '" + dir.file("pipe") + "': No such device or address");
}

}  // namespace
