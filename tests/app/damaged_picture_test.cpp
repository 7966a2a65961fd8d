// A picture cut short behind a header that reads, through the real binary: reported when its
// screen is built and absent from every dump, whether or not a screenshot ever draws it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_test_support.h"

namespace {

using app_test::GameRun;
using app_test::TempDir;

TEST(DamagedPictureTest, ACutBackgroundIsReportedWhenItsScreenIsBuiltAndNeverDumped) {
    TempDir dir;
    const app_test::AlteredAssets assets(dir, {.cut = {"main_bg.png"}});
    // The home screen, the level select (play, at design point 384, 200) and home again.
    const auto script = [&](const std::string& screenshot) {
        return "dump\n" + screenshot + "wait 1.1\ntap 384 824\nwait 0.6\n" + screenshot +
               "key back\nwait 0.6\n" + screenshot + "dump\n";
    };
    std::vector<GameRun> runs;
    const std::string screenshots[] = {"", "screenshot " + dir.file("shot.png") + "\n"};
    for (const std::string& screenshot : screenshots) {
        SCOPED_TRACE(screenshot.empty() ? "no screenshot" : "screenshots");
        const GameRun run =
            GameRun::of(app_test::playScript(script(screenshot), dir.file("data"),
                                             {"--assets", assets.path(), "--window", "768x1024"}));
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.states.size(), 2u);
        // Once, before the first dump: when the home screen is first built; remembered after.
        const auto reported = [](const std::string& line) {
            return line.starts_with(
                "log: picture \"main_bg.png\" cannot be loaded: it is cut "
                "short or damaged: the IDAT chunk at byte ");
        };
        const std::vector<std::string> events = run.events();
        EXPECT_EQ(std::count_if(events.begin(), events.end(), reported), 1);
        EXPECT_EQ(std::count_if(run.segments[0].begin(), run.segments[0].end(), reported), 1);
        for (const std::string& line : events) {
            EXPECT_EQ(line.find("cannot be drawn"), std::string::npos) << line;
        }
        for (const auto& state : run.states) {
            EXPECT_EQ(state.at("scene"), "HelloWorld");
            EXPECT_EQ(app_test::findNode(state, "background"), nullptr);
            EXPECT_NE(app_test::findNode(state, "playButton"), nullptr);
        }
        runs.push_back(run);
    }
    EXPECT_EQ(runs[0].states, runs[1].states);
}

}  // namespace
