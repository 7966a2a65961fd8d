// Every window size the options accept plays and takes screenshots, the extremes included.

#include <gtest/gtest.h>

#include <string>

#include "app_test_support.h"

namespace {

using app_test::Grab;
using app_test::TempDir;

struct SizeCase {
    const char* name;
    int width, height;
};

void PrintTo(const SizeCase& size, std::ostream* out) {
    *out << size.name;
}

class WindowSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(WindowSizeTest, PlaysALevelAndTakesScreenshotsOfTheWindowSize) {
    const SizeCase& size = GetParam();
    TempDir dir;
    const std::string x = std::to_string(size.width / 2), y = std::to_string(size.height / 2);
    // The home screen (title, particles) on the first frame, then level 3 in play after a shot.
    const std::string script = "frames 1\nscreenshot " + dir.file("home.png") + "\nwait 1\ntap " +
                               x + " " + y + "\nwait 1.5\ntap " + x + " " + y +
                               "\nwait 1\nscreenshot " + dir.file("level.png") + "\n";
    const auto result = app_test::playScript(
        script, dir.file("data"),
        {"--window", std::to_string(size.width) + "x" + std::to_string(size.height), "--level",
         "3"});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* shot : {"home.png", "level.png"}) {
        const Grab picture = Grab::load(dir.file(shot));
        ASSERT_FALSE(picture.rgba.empty()) << shot;
        EXPECT_EQ(picture.width, size.width) << shot;
        EXPECT_EQ(picture.height, size.height) << shot;
        // Drawn, not blank: a square screen shows more of the dark sky beside the popup than a
        // portrait one, so a third lit is well above an empty frame's none.
        EXPECT_GT(picture.litShare(0, 0, picture.width, picture.height), 0.3) << shot;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowSizeTest,
    testing::Values(SizeCase{"Smallest", 1, 1}, SizeCase{"WidestAndFlat", 8192, 1},
                    SizeCase{"TallestAndThin", 1, 8192}, SizeCase{"LargeSquare", 3800, 3800},
                    SizeCase{"Largest", 8192, 8192}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

}  // namespace
