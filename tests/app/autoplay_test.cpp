// The game playing itself through the real binary: all 35 levels from a fresh data directory,
// starting part way through, and the failures it reports.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app_test_support.h"

namespace {

using app_test::GameRun;
using app_test::TempDir;

const std::string kMiss = "audio: playEffect Wrong_tap.wav loop=0 pitch=1 pan=0 gain=1";
const std::string kAd = "host: showInterstitial";

struct LevelLine {
    int level = 0, boxes = 0, shots = 0;
    double seconds = 0;
};

std::optional<LevelLine> levelLine(const std::string& line) {
    static const std::regex pattern(
        R"(autoplay: level (\d+) boxes (\d+) shots (\d+) seconds (\d+\.\d\d))");
    std::smatch match;
    if (!std::regex_match(line, match, pattern)) {
        return std::nullopt;
    }
    return LevelLine{std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]),
                     std::stod(match[4])};
}

GameRun autoplay(const std::string& dataDir, const std::vector<std::string>& options,
                 const std::string& script = {}) {
    std::vector<std::string> argv{LASERTAP_EXE, "--headless", "--autoplay", "--data-dir", dataDir};
    argv.insert(argv.end(), options.begin(), options.end());
    if (!script.empty()) {
        argv.insert(argv.end(), {"--script", "-"});
    }
    return GameRun::of(app_test::run(argv, script, {}, std::chrono::seconds(240)));
}

/// The "KEY=VALUE" lines of the progress file.
std::map<std::string, int> storedValues(const std::filesystem::path& dataDir) {
    std::ifstream file(dataDir / "progress.txt");
    std::map<std::string, int> values;
    for (std::string line; std::getline(file, line);) {
        if (const auto eq = line.find('='); eq != std::string::npos) {
            values[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
        }
    }
    return values;
}

TEST(AutoplayTest, ClearsEveryLevelInOrderFromAFreshDataDirectory) {
    TempDir dir;
    const GameRun run = autoplay(dir.file("data"), {}, "dump\n");
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<LevelLine> levels;
    std::vector<std::string> stores;
    int adsBefore = 0;
    for (const std::string& line : run.events()) {
        SCOPED_TRACE(line);
        EXPECT_NE(line, kMiss);
        // The popup and the next button may both write the same unlock; each counts once.
        if (line.starts_with("store: ") &&
            std::find(stores.begin(), stores.end(), line) == stores.end()) {
            stores.push_back(line);
        }
        if (line == kAd) {
            ++adsBefore;
        }
        if (const auto level = levelLine(line)) {
            levels.push_back(*level);
            // The second, fourth... win asks for an ad, before its popup shows.
            EXPECT_EQ(adsBefore, (level->level % 2 == 0) ? 1 : 0);
            adsBefore = 0;
        }
    }
    ASSERT_EQ(levels.size(), 35u);
    std::vector<std::string> expectedStores;
    std::map<std::string, int> expectedValues;
    for (int n = 1; n <= 35; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(levels[n - 1].level, n);
        // Each shot finds an unhit box on the line, and a box counts once.
        EXPECT_EQ(levels[n - 1].shots, levels[n - 1].boxes);
        EXPECT_GT(levels[n - 1].seconds, 0);
        if (n >= 2) {
            const std::string key = (n < 10 ? "Unlock_0" : "Unlock_") + std::to_string(n);
            const int value = std::stoi("100" + std::to_string(n));
            expectedStores.push_back("store: set " + key + " " + std::to_string(value));
            expectedValues[key] = value;
        }
    }
    EXPECT_EQ(levels[17].boxes, 20);
    EXPECT_EQ(stores, expectedStores);
    EXPECT_EQ(storedValues(dir.path() / "data"), expectedValues);
    int boxes = 0, shots = 0;
    for (const auto& level : levels) {
        boxes += level.boxes;
        shots += level.shots;
    }
    const auto summary = run.events().back();
    EXPECT_TRUE(summary.starts_with("autoplay: cleared levels 1-35 boxes " + std::to_string(boxes) +
                                    " shots " + std::to_string(shots) + " seconds "))
        << summary;

    // The next button after the last level leads back to the level select screen.
    ASSERT_EQ(run.states.size(), 1u);
    const auto& state = run.states.back();
    EXPECT_EQ(state["scene"], "Level_Screen");
    EXPECT_EQ(state["transition"], false);
    EXPECT_EQ(state["globals"]["IMG_CHANGE"], 35);
    EXPECT_EQ(state["globals"]["LOAD_ADD"], 1);
}

/// The touch log lines before the first level scene is built, and that scene's log line.
struct Entry {
    int touches = 0;
    std::string built;
};

Entry entryOf(const GameRun& run) {
    Entry entry;
    for (const std::string& line : run.events()) {
        if (line.starts_with("log: Level is... : ")) {
            entry.built = line;
            break;
        }
        entry.touches += line.starts_with("log: x==>");
    }
    return entry;
}

TEST(AutoplayTest, StartsThroughTheLevelSelectWhenTheLevelIsUnlockedAndDirectlyOtherwise) {
    struct Case {
        int clearedBefore;  // levels 1..N cleared by an earlier autoplay, 0 for none
        int from;
        int touchesToReachIt;  // play button, page turns, level button
    };
    const Case cases[] = {{0, 5, 0}, {2, 3, 2}, {11, 12, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        TempDir dir;
        const std::string data = dir.file("data");
        if (c.clearedBefore > 0) {
            ASSERT_EQ(autoplay(data, {"--to", std::to_string(c.clearedBefore)}).status, 0);
        }
        const std::string from = std::to_string(c.from);
        const GameRun run = autoplay(data, {"--from", from, "--to", from}, "dump\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const Entry entry = entryOf(run);
        EXPECT_EQ(entry.touches, c.touchesToReachIt);
        EXPECT_EQ(entry.built, "log: Level is... : " + from);
        const std::string next = std::to_string(c.from + 1);
        const std::string unlock =
            "store: set Unlock_" + std::string(c.from + 1 < 10 ? "0" : "") + next + " 100" + next;
        // Only the next level's unlock is written (by the popup, and again by the next button).
        for (const std::string& line : run.events()) {
            if (line.starts_with("store: ")) {
                EXPECT_EQ(line, unlock);
            }
        }
        EXPECT_GE(run.count(unlock), 1);
        ASSERT_EQ(run.states.size(), 1u);
        EXPECT_EQ(run.states[0]["globals"]["IMG_CHANGE"], c.from + 1);
        EXPECT_EQ(run.states[0]["transition"], false);
    }
}

TEST(AutoplayTest, SaysWhichLevelItCouldNotReachOrClearAndExitsWithOne) {
    struct Case {
        std::vector<std::string> tiny, missing;
        std::vector<std::string> range;
        std::string message;
    };
    const Case cases[] = {
        // Boxes in the side lanes never cross a hit zone one pixel wide.
        {{"Line.png", "L26_Box_01.png"},
         {},
         {"--from", "26", "--to", "26"},
         "laser-tap: autoplay: level 26 not cleared in 300 s of play: 0 of 8 boxes hit, 0 "
         "shots\n"},
        {{},
         {"play.png"},
         {},
         "laser-tap: autoplay: no way to level 1 from the HelloWorld screen\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TempDir dir;
        const app_test::AlteredAssets assets(dir, {.tiny = c.tiny, .missing = c.missing});
        std::vector<std::string> options{"--assets", assets.path()};
        options.insert(options.end(), c.range.begin(), c.range.end());
        const GameRun run = autoplay(dir.file("data"), options, "dump\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.ends_with(c.message)) << run.err;
        // The script after a failed autoplay does not run.
        EXPECT_TRUE(run.states.empty());
    }
}

}  // namespace
