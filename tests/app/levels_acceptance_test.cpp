// End to end through the real binary's headless runner: the level scenes as a player and a QA
// script see them. Each case plays a script on the simulated clock and checks the printed events
// and the state dumps against the game's rules: set-up, the start tap, box release and travel,
// shots and judging, the end-of-level popups, navigation, the back key and ad pacing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_test_support.h"

namespace {

using app_test::findNode;
using app_test::GameRun;
using app_test::kClick;
using app_test::screenCentreX;
using app_test::TempDir;
using nlohmann::json;

constexpr double kTolerance = 1e-3;
/// Design y of the laser line.
constexpr double kLineY = 512;

const std::string kHit = "audio: playEffect Tap_Sound.mp3 loop=0 pitch=1 pan=0 gain=1";
const std::string kMiss = "audio: playEffect Wrong_tap.wav loop=0 pitch=1 pan=0 gain=1";
const std::string kAd = "host: showInterstitial";

/// A script on the simulated clock: each line is delivered after `frame` frames have run, lines of
/// the same frame in the order they were added.
class Script {
  public:
    Script& at(int frame, const std::string& line) {
        lines_.emplace(frame, line);
        return *this;
    }
    Script& dump(int frame) { return at(frame, "dump"); }
    /// `down` at `frame`, one frame, `up`: a touch that starts a shot or a start tap at `frame`.
    Script& tap(int frame, int x, int y) {
        const std::string where = " " + std::to_string(x) + " " + std::to_string(y);
        at(frame, "down" + where);
        return at(frame + 1, "up" + where);
    }
    /// The script text, running until frame `end`.
    std::string text(int end) const {
        std::string text;
        int frame = 0;
        auto runTo = [&](int target) {
            if (target > frame) {
                text += "frames " + std::to_string(target - frame) + "\n";
                frame = target;
            }
        };
        for (const auto& [when, line] : lines_) {
            runTo(when);
            text += line + "\n";
        }
        runTo(end);
        return text;
    }

  private:
    std::multimap<int, std::string> lines_;
};

struct Options {
    int level = 0;
    int fps = 60;
    int width = 576;
    std::string dataDir{};
};

/// Runs the game headless with a dummy video and audio driver; a run that hangs is killed.
GameRun play(const Script& script, int end, const Options& options) {
    TempDir own;
    std::vector<std::string> args = {"--fps", std::to_string(options.fps), "--window",
                                     std::to_string(options.width) + "x1024"};
    if (options.level > 0) {
        args.insert(args.end(), {"--level", std::to_string(options.level)});
    }
    const std::string dataDir = options.dataDir.empty() ? own.path().string() : options.dataDir;
    return GameRun::of(app_test::playScript(script.text(end), dataDir, args));
}

const json& node(const json& state, const std::string& name) {
    if (const json* found = findNode(state, name)) {
        return *found;
    }
    throw std::out_of_range("no node " + name + " at frame " + state["frame"].dump());
}

bool hasNode(const json& state, const std::string& name) {
    return findNode(state, name) != nullptr;
}

std::string box(int k) {
    return "boxes[" + std::to_string(k) + "]";
}

void expectAt(const json& entry, double x, double y) {
    EXPECT_NEAR(entry["x"].get<double>(), x, kTolerance) << entry["name"];
    EXPECT_NEAR(entry["y"].get<double>(), y, kTolerance) << entry["name"];
}

// The level rows, as the game's design gives them.
struct Row {
    int level, boxTotal, startY, endY;
    double interval, duration;
};

constexpr Row kRows[] = {
    {1, 5, 1224, -200, 1.1, 5},    {2, 7, 1224, -200, 0.8, 5},      {3, 10, -200, 1224, 0.6, 5},
    {4, 6, 1224, -200, 0.8, 4},    {5, 13, -200, 1224, 0.4, 5},     {6, 6, -200, 1224, 0.5, 3},
    {7, 12, 1224, -200, 0.5, 5},   {8, 2, 1224, -200, 1, 2},        {9, 8, 1224, -200, 0.4, 2.5},
    {10, 12, 1224, -200, 0.3, 3},  {11, 10, 1224, -200, 0.3, 3},    {12, 6, -200, 1224, 0.35, 2},
    {13, 10, -200, 1224, 0.7, 7},  {14, 8, -200, 1224, 0.6, 4.5},   {15, 8, 1224, -200, 0.3, 2},
    {16, 8, -200, 1224, 0.8, 5},   {17, 12, 1224, -200, 0.55, 6.5}, {18, 20, 1075, -50, 0.4, 7},
    {19, 7, -200, 1224, 0.3, 2},   {20, 10, -200, 1224, 0.5, 4},    {21, 12, 1124, -100, 0.35, 4},
    {22, 8, 1224, -200, 0.35, 2},  {23, 6, 0, 1024, 0.6, 3.5},      {24, 5, -100, 1124, 0.65, 3},
    {25, 4, -20, 1044, 0.65, 2.5}, {26, 8, 1224, -200, 0.4, 2.5},   {27, 10, -200, 1224, 0.3, 2.5},
    {28, 13, 1224, -200, 0.3, 3},  {29, 12, -200, 1224, 0.25, 2.5}, {30, 10, -100, 1124, 0.25, 2.5},
    {31, 10, 1224, -200, 0.35, 2}, {32, 10, 0, 1024, 0.7, 7},       {33, 8, 1224, -200, 0.25, 2},
    {34, 8, -200, 1224, 0.3, 2},   {35, 12, 1224, -200, 0.25, 2.5},
};

const Row& row(int level) {
    return kRows[level - 1];
}

int frames(double seconds, int fps) {
    return static_cast<int>(std::lround(seconds * fps));
}

/// Frame at which box k's centre crosses the laser line on its first release, for a start tap at
/// frame `tapFrame`.
int crossingFrame(int level, int k, int tapFrame, int fps) {
    const Row& r = row(level);
    const double release = static_cast<double>(tapFrame) / fps + k * r.interval;
    return frames(release + r.duration * (kLineY - r.startY) / (r.endY - r.startY), fps);
}

/// A touch far from the tap-to-play picture and the popup buttons.
constexpr int kShotX = 100, kShotY = 900;
/// Window pixel of the tap-to-play picture's centre, design (384, 512), on a 576-wide window.
constexpr int kTapX = 288, kTapY = 512;
/// The first frame after the 0.5 s fade of a scene built at frame 0, plus a little.
constexpr int kTapFrame = 36;

/// Start tap at `tapFrame`, then one shot per box as it crosses the line; the last shot's frame.
int addWin(Script& script, int level, int tapFrame, int fps = 60) {
    script.tap(tapFrame, kTapX, kTapY);
    int last = tapFrame;
    for (int k = 1; k <= row(level).boxTotal; ++k) {
        last = crossingFrame(level, k, tapFrame, fps);
        script.tap(last, kShotX, kShotY);
    }
    return last;
}

/// Start tap at `tapFrame`, then a shot right after the first release, when box 1 is far from the
/// line; the shot's frame.
int addFail(Script& script, int level, int tapFrame, int fps = 60) {
    script.tap(tapFrame, kTapX, kTapY);
    const int shot = tapFrame + frames(row(level).interval, fps) + 1;
    script.tap(shot, kShotX, kShotY);
    return shot;
}

// Popup buttons at their resting places on a 576-wide window: design (x, y) -> (0.75 x, 1024 - y).
struct Button {
    int x, y;
};
constexpr Button kNext{378, 644}, kRestart{198, 644}, kHome{288, 504};
constexpr Button kOverRestart{198, 604}, kOverHome{378, 604};

// ---------------------------------------------------------------------------------------------
// Set-up

TEST(LevelsAcceptance, SetUpLaysOutTheSceneAndParksEveryBox) {
    struct Case {
        int width, level;
        const char* scene;
    };
    const Case cases[] = {
        {576, 3, "Level_1"},  {576, 18, "Level_2"}, {576, 29, "Level_3"},
        {576, 35, "Level_4"}, {768, 18, "Level_2"},
    };
    struct Fixed {
        const char* name;
        const char* picture;
        double x, y;
        int z;
        bool visible;
    };
    const Fixed fixed[] = {
        {"background", "L1_bg.png", 384, 512, 0, true},
        {"tapToPlay", "tap_to_play.png", 384, 512, 100, true},
        {"idleLine", "Line.png", 384, 512, 100, true},
        {"laserBeam", "LesserLight.png", 384, 512, 100, false},
        {"hitLine", "Line.png", 384, 512, 100, false},
        {"emitterLeft", "LineLeft.png", 25, 510, 100, true},
        {"emitterRight", "LineRight.png", 744, 510, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.width));
        const Row& r = row(c.level);
        const double scaleX = c.width / 768.0;
        Script script;
        script.dump(0).dump(29).dump(30);
        const GameRun run = play(script, 30, {.level = c.level, .width = c.width});
        ASSERT_EQ(run.status, 0) << run.err;

        // The option builds the level without a click or a store write, under a 0.5 s fade.
        const auto events = run.events();
        EXPECT_EQ(run.count("log: Level is... : " + std::to_string(c.level)), 1);
        EXPECT_EQ(run.count(kClick), 0);
        EXPECT_TRUE(std::none_of(events.begin(), events.end(),
                                 [](const std::string& l) { return l.starts_with("store: "); }));
        EXPECT_TRUE(run.at(29)["transition"]);
        const json& state = run.at(30);
        EXPECT_FALSE(state["transition"]);

        EXPECT_EQ(state["scene"], c.scene);
        EXPECT_EQ(state["globals"]["IMG_CHANGE"], c.level);
        EXPECT_EQ(state["visibleSize"], json::array({c.width, 1024}));
        EXPECT_NEAR(state["scaleX"].get<double>(), scaleX, kTolerance);
        EXPECT_EQ(state["scaleY"], 1);
        EXPECT_FALSE(state["listenersPaused"]);

        const json& fields = state["fields"];
        EXPECT_EQ(fields["isStarted"], false);
        EXPECT_EQ(fields["isFiring"], 0);
        EXPECT_EQ(fields["nextBox"], 0);
        EXPECT_EQ(fields["hitCount"], 0);
        EXPECT_EQ(fields["boxTotal"], r.boxTotal);
        EXPECT_EQ(fields["boxHit"], json(std::vector<int>(r.boxTotal, 0)));
        EXPECT_EQ(fields["startY"], r.startY);
        EXPECT_EQ(fields["endY"], r.endY);
        EXPECT_NEAR(fields["releaseInterval"].get<double>(), r.interval, 1e-6);
        EXPECT_NEAR(fields["fallDuration"].get<double>(), r.duration, 1e-6);

        const json scale = json::array({scaleX, 1});
        for (const Fixed& f : fixed) {
            const json& n = node(state, f.name);
            EXPECT_EQ(n["picture"], f.picture) << f.name;
            expectAt(n, f.x, f.y);
            EXPECT_EQ(n["z"], f.z) << f.name;
            EXPECT_EQ(n["visible"], f.visible) << f.name;
            EXPECT_EQ(n["scale"], scale) << f.name;
        }
        EXPECT_EQ(node(state, "background")["bbox"], json::array({0, 0, c.width, 1024}));
        // The hit zone is exactly the idle line.
        EXPECT_EQ(node(state, "hitLine")["bbox"], node(state, "idleLine")["bbox"]);

        const std::string created = "L" + std::to_string(c.level) + "_Box_01.png";
        for (int k = 1; k <= r.boxTotal; ++k) {
            const json& b = node(state, box(k));
            EXPECT_EQ(b["picture"], created) << k;
            expectAt(b, 5000, 5000);
            EXPECT_EQ(b["z"], 5) << k;
            EXPECT_EQ(b["scale"], scale) << k;
        }
        EXPECT_FALSE(hasNode(state, box(r.boxTotal + 1)));
        EXPECT_FALSE(hasNode(state, "popupTitle"));

        struct Hud {
            const char* name;
            std::string text;
            double x;
        };
        const Hud hud[] = {
            {"levelCaption", "Level  ", 95},
            {"levelNumberLabel", std::to_string(c.level), 200},
            {"hitCountLabel", "0", 650},
            {"slashLabel", "/", 690},
            {"boxTotalLabel", std::to_string(r.boxTotal), 725},
        };
        for (const Hud& h : hud) {
            const json& label = node(state, h.name);
            EXPECT_EQ(label["type"], "label") << h.name;
            EXPECT_EQ(label["text"], h.text) << h.name;
            expectAt(label, h.x, 45);
            EXPECT_EQ(label["z"], 0) << h.name;
            EXPECT_EQ(label["scale"], scale) << h.name;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The start tap

TEST(LevelsAcceptance, TheStartTapClicksAndTheFirstReleaseComesOneIntervalLater) {
    struct Case {
        int level, fps;
    };
    // Every interval here is a whole number of frames at its rate.
    const Case cases[] = {{1, 60}, {10, 60}, {8, 30}, {12, 20}, {29, 120}, {5, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.fps) + " fps");
        const Row& r = row(c.level);
        const int tap = frames(0.8, c.fps);
        const int period = frames(r.interval, c.fps);
        const int first = tap + period;
        Script script;
        // A touch beside the picture before the start does nothing.
        script.tap(tap - 3, 20, 20).dump(tap - 1);
        script.dump(tap).tap(tap, kTapX, kTapY).dump(tap);
        // A second tap where the hidden picture is, before the first tick, clicks again.
        script.dump(tap + 2).tap(tap + 2, kTapX, kTapY).dump(tap + 2);
        script.dump(first - 1).dump(first).dump(first + period - 1).dump(first + period);
        const GameRun run = play(script, first + period, {.level = c.level, .fps = c.fps});
        ASSERT_EQ(run.status, 0) << run.err;

        EXPECT_TRUE(node(run.at(tap - 1), "tapToPlay")["visible"]);
        EXPECT_EQ(run.count(kClick), 2);
        EXPECT_EQ(run.after(tap), std::vector<std::string>{kClick});
        EXPECT_EQ(run.after(tap + 2), std::vector<std::string>{kClick});
        const json& started = run.at(tap, 1);
        EXPECT_FALSE(node(started, "tapToPlay")["visible"]);
        // The start tap fires no shot.
        EXPECT_EQ(started["fields"]["isStarted"], false);
        EXPECT_EQ(started["fields"]["isFiring"], 0);
        EXPECT_FALSE(node(started, "laserBeam")["visible"]);

        const json& before = run.at(first - 1);
        EXPECT_EQ(before["fields"]["isStarted"], false);
        expectAt(node(before, box(1)), 5000, 5000);
        const json& ticked = run.at(first);
        EXPECT_EQ(ticked["fields"]["isStarted"], true);
        EXPECT_EQ(ticked["fields"]["nextBox"], 1);
        expectAt(node(ticked, box(1)), 384 + (c.level == 29 ? 50 : 0), r.startY);
        // The second tap neither delayed nor doubled the beat.
        EXPECT_EQ(run.at(first + period - 1)["fields"]["nextBox"], 1);
        EXPECT_EQ(run.at(first + period)["fields"]["nextBox"], 2 % r.boxTotal);
    }
}

// ---------------------------------------------------------------------------------------------
// Release and travel

TEST(LevelsAcceptance, ReleasesFollowTheBoxOrderWithEachBoxsPictureLaneAndConstantSpeed) {
    struct Case {
        int level;
        /// Release picture number of each box, box 1 first ("L<level>_Box_0<n>.png").
        std::string pictures;
        /// Lane offsets of each box at the start and at the end of its move; empty: centre lane.
        std::vector<int> start, end;
    };
    const std::vector<int> rightLeft = {50, -50, 50, -50, 50, -50, 50, -50, 50, -50, 50, -50};
    const std::vector<int> leftRight = {-50, 50, -50, 50, -50, 50, -50, 50, -50, 50, -50, 50};
    const std::vector<int> level28 = {50, 50, -50, -50, 50, 50, -50, -50, 50, -50, 50, -50, -50};
    const std::vector<int> level30 = {-100, 100, 100, -100, -100, 100, 100, -100, -100, 100};
    const std::vector<int> level32 = {100, -100, 100, -100, 100, -100, 100, -100, 100, -100};
    const Case cases[] = {
        {6, "112333", {}, {}},
        {7, "123123123123", {}, {}},
        {8, "11", {}, {}},
        {9, "12345432", {}, {}},
        {10, "121212121212", {}, {}},
        {11, "1212121212", {}, {}},
        {13, "1111111111", {}, {}},
        {17, "313233231333", {}, {}},
        {18, "11111111111111111111", {}, {}},
        {24, "11112", {}, {}},
        {25, "1111", {}, {}},
        {26, "11111111", leftRight, leftRight},
        {27, "1111111111", rightLeft, rightLeft},
        {28, "1111111111111", level28, level28},
        {29, "121212121212", rightLeft, leftRight},
        {30, "1212121212", level30, level30},
        {31, "1111111111", rightLeft, rightLeft},
        {32, "1111111111", level32, level32},
        {33, "12121212", rightLeft, rightLeft},
        {34, "11111111", rightLeft, rightLeft},
        {35, "313233231333", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const Row& r = row(c.level);
        const int n = r.boxTotal;
        const int period = frames(r.interval, 60);
        const int move = frames(r.duration, 60);
        auto tick = [&](int k) { return kTapFrame + k * period; };
        auto offset = [&](const std::vector<int>& list, int k) {
            return list.empty() ? 0 : list[static_cast<std::size_t>(k - 1)];
        };
        auto picture = [&](int k) {
            return "L" + std::to_string(c.level) + "_Box_0" + c.pictures[k - 1] + ".png";
        };
        const bool boundary = n * period == move;

        Script script;
        script.tap(kTapFrame, kTapX, kTapY);
        for (int k = 1; k <= n + 1; ++k) {
            script.dump(tick(k));
        }
        const int begin = tick(1);
        const int quarter = move / 4, half = move / 2;
        script.dump(begin + quarter).dump(begin + half).dump(begin + move - 1);
        script.dump(begin + move).dump(tick(n + 1) + 1);
        const int end = std::max(tick(n + 1), begin + move) + 1;
        const GameRun run = play(script, end, {.level = c.level});
        ASSERT_EQ(run.status, 0) << run.err;

        // Tick k sends box k from its start; the next box still waits where it was parked.
        for (int k = 1; k <= n; ++k) {
            SCOPED_TRACE("tick " + std::to_string(k));
            const json& state = run.at(tick(k));
            EXPECT_EQ(state["fields"]["nextBox"], k % n);
            const json& b = node(state, box(k));
            EXPECT_EQ(b["picture"], picture(k));
            EXPECT_TRUE(b["visible"]);
            expectAt(b, 384 + offset(c.start, k), r.startY);
            if (k < n) {
                expectAt(node(state, box(k + 1)), 5000, 5000);
            }
        }
        // One straight move at constant speed, reaching its end after exactly fallDuration.
        const double a = 384 + offset(c.start, 1), b = 384 + offset(c.end, 1);
        for (const int f : {quarter, half}) {
            const double done = static_cast<double>(f) / move;
            expectAt(node(run.at(begin + f), box(1)), a + (b - a) * done,
                     r.startY + (r.endY - r.startY) * done);
        }
        // Level 29's slanted boxes cross the line's height in the centre lane.
        EXPECT_NEAR(node(run.at(begin + half), box(1))["x"].get<double>(), (a + b) / 2, kTolerance);
        const double justBefore = node(run.at(begin + move - 1), box(1))["y"].get<double>();
        EXPECT_GT(std::abs(justBefore - r.endY), 1);
        if (boundary) {
            // Sent again as its move ends: back at the start, and the old move does not pull it.
            expectAt(node(run.at(begin + move), box(1)), a, r.startY);
        } else {
            expectAt(node(run.at(begin + move), box(1)), b, r.endY);
        }
        const json& again = node(run.at(tick(n + 1)), box(1));
        EXPECT_EQ(again["picture"], picture(1));
        expectAt(again, a, r.startY);
        const double step = (r.endY - r.startY) / static_cast<double>(move);
        expectAt(node(run.at(tick(n + 1) + 1), box(1)), a + (b - a) / move, r.startY + step);
    }
}

TEST(LevelsAcceptance, AHitBoxIsSkippedByTheReleaseTicksAndStaysHidden) {
    // Level 1: five boxes, box 2 hit on its first pass; its next tick moves nothing.
    const Row& r = row(1);
    const int period = frames(r.interval, 60);
    const int shot = crossingFrame(1, 2, kTapFrame, 60);
    const int secondTurn = kTapFrame + 7 * period;
    Script script;
    script.tap(kTapFrame, kTapX, kTapY).tap(shot, kShotX, kShotY);
    script.dump(secondTurn - 1).dump(secondTurn).dump(secondTurn + period);
    const GameRun run = play(script, secondTurn + period, {.level = 1});
    ASSERT_EQ(run.status, 0) << run.err;

    const json& before = run.at(secondTurn - 1);
    const json& skipped = run.at(secondTurn);
    EXPECT_EQ(before["fields"]["nextBox"], 1);
    EXPECT_EQ(skipped["fields"]["nextBox"], 2);
    EXPECT_EQ(skipped["fields"]["boxHit"], json::array({0, 1, 0, 0, 0}));
    // Box 2 finished its move unseen and stays at its end.
    for (const json* state : {&before, &skipped}) {
        const json& b = node(*state, box(2));
        expectAt(b, 384, r.endY);
        EXPECT_FALSE(b["visible"]);
    }
    // Box 3 follows box 1 after two periods.
    const json& next = node(run.at(secondTurn + period), box(3));
    expectAt(next, 384, r.startY);
    EXPECT_TRUE(next["visible"]);
}

// ---------------------------------------------------------------------------------------------
// Shots and judging

TEST(LevelsAcceptance, AHitHidesAndCountsTheBoxAndTheBeamLastsOneTenthOfASecond) {
    for (const int fps : {60, 30}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        const int tap = frames(0.6, fps);
        const int beam = frames(0.1, fps);
        // A little before box 1 crosses, so that it is still in the zone one shot later.
        const int shot = crossingFrame(1, 1, tap, fps) - fps / 20;
        const int again = shot + beam;
        Script script;
        script.tap(tap, kTapX, kTapY);
        script.dump(shot).tap(shot, kShotX, kShotY).dump(shot).dump(shot + 1);
        // A touch while the shot lasts is ignored.
        script.dump(shot + 2).tap(shot + 2, kShotX, kShotY).dump(shot + 2);
        script.dump(shot + beam - 1);
        // The hit box, hidden, still overlaps the zone: the next shot sounds but counts nothing.
        script.dump(again).tap(again, kShotX, kShotY).dump(again).dump(again + 1);
        script.dump(again + 3 * beam);
        const GameRun run = play(script, again + 3 * beam, {.level = 1, .fps = fps});
        ASSERT_EQ(run.status, 0) << run.err;

        EXPECT_EQ(run.after(shot), std::vector<std::string>{kHit});
        const json& fired = run.at(shot, 1);
        EXPECT_EQ(fired["fields"]["isFiring"], 1);
        EXPECT_EQ(fired["fields"]["boxHit"], json::array({1, 0, 0, 0, 0}));
        EXPECT_EQ(fired["fields"]["hitCount"], 0);
        EXPECT_FALSE(node(fired, box(1))["visible"]);
        EXPECT_TRUE(node(fired, "laserBeam")["visible"]);
        EXPECT_FALSE(node(fired, "idleLine")["visible"]);
        // BoxPlus counts on the next frame.
        EXPECT_EQ(run.at(shot + 1)["fields"]["hitCount"], 1);
        EXPECT_EQ(node(run.at(shot + 1), "hitCountLabel")["text"], "1");

        EXPECT_TRUE(run.after(shot + 2).empty());
        EXPECT_EQ(run.at(shot + 2, 1)["fields"], run.at(shot + 2)["fields"]);

        const json& lastLit = run.at(shot + beam - 1);
        EXPECT_EQ(lastLit["fields"]["isFiring"], 1);
        EXPECT_TRUE(node(lastLit, "laserBeam")["visible"]);
        const json& ended = run.at(again);
        EXPECT_EQ(ended["fields"]["isFiring"], 0);
        EXPECT_FALSE(node(ended, "laserBeam")["visible"]);
        EXPECT_TRUE(node(ended, "idleLine")["visible"]);

        EXPECT_EQ(run.after(again), std::vector<std::string>{kHit});
        const json& repeated = run.at(again + 1);
        EXPECT_EQ(repeated["fields"]["hitCount"], 1);
        EXPECT_EQ(repeated["fields"]["boxHit"], json::array({1, 0, 0, 0, 0}));
        EXPECT_EQ(node(repeated, "hitCountLabel")["text"], "1");
        EXPECT_EQ(run.count(kMiss), 0);
        EXPECT_FALSE(hasNode(run.at(again + 3 * beam), "popupTitle"));
    }
}

TEST(LevelsAcceptance, DoubleTappingEveryBoxOfLevel1CountsEachBoxOnce) {
    // Two shots per box, 6 frames apart while it is in the zone; the second finds it hidden.
    Script script;
    script.tap(kTapFrame, kTapX, kTapY);
    int last = 0;
    for (int k = 1; k <= row(1).boxTotal; ++k) {
        const int crossing = crossingFrame(1, k, kTapFrame, 60);
        script.tap(crossing - 3, kShotX, kShotY).tap(crossing + 3, kShotX, kShotY);
        last = crossing + 3;
    }
    script.dump(last - 7).dump(last + 20);
    const GameRun run = play(script, last + 20, {.level = 1});
    ASSERT_EQ(run.status, 0) << run.err;

    // Four boxes twice; the last tap meets the popup opened by the fifth box's first shot.
    EXPECT_EQ(run.count(kHit), 9);
    EXPECT_EQ(run.count(kMiss), 0);
    const json& beforeLast = run.at(last - 7);
    EXPECT_EQ(beforeLast["fields"]["hitCount"], 4);
    EXPECT_EQ(beforeLast["fields"]["boxHit"], json::array({1, 1, 1, 1, 0}));
    const json& state = run.at(last + 20);
    EXPECT_EQ(state["fields"]["hitCount"], 5);
    EXPECT_EQ(node(state, "hitCountLabel")["text"], "5");
    EXPECT_EQ(node(state, "boxTotalLabel")["text"], "5");
    EXPECT_EQ(state["fields"]["boxHit"], json::array({1, 1, 1, 1, 1}));
    EXPECT_EQ(node(state, "popupTitle")["picture"], "LevelComplt.png");
}

TEST(LevelsAcceptance, AMissPlaysTheMissSoundAndTheGameOverPopupFollowsATenthLater) {
    // Level 10 releases every 0.3 s: a tick falls between the miss and the popup.
    const int miss = 68;
    Script script;
    script.tap(kTapFrame, kTapX, kTapY);
    script.dump(miss).tap(miss, kShotX, kShotY).dump(miss);
    script.dump(miss + 5).dump(miss + 6).dump(miss + 40);
    const GameRun run = play(script, miss + 40, {.level = 10});
    ASSERT_EQ(run.status, 0) << run.err;

    EXPECT_EQ(run.after(miss), std::vector<std::string>{kMiss});
    EXPECT_EQ(run.count(kHit), 0);
    const json& pending = run.at(miss + 5);
    EXPECT_FALSE(hasNode(pending, "popupTitle"));
    EXPECT_EQ(pending["fields"]["isFiring"], 1);
    // The release timer ran until the popup: the tick at frame 72 happened.
    EXPECT_EQ(pending["fields"]["nextBox"], 2);

    const json& over = run.at(miss + 6);
    EXPECT_EQ(node(over, "popupTitle")["picture"], "GameOver.png");
    EXPECT_TRUE(over["listenersPaused"]);
    EXPECT_EQ(over["fields"]["isFiring"], 0);
    EXPECT_EQ(over["globals"]["LOAD_ADD1"], 1);
    EXPECT_EQ(over["globals"]["LOAD_ADD"], 0);

    // The timer is stopped; boxes already on their way go on moving.
    const json& later = run.at(miss + 40);
    EXPECT_EQ(later["fields"]["nextBox"], 2);
    EXPECT_NE(node(later, box(2))["y"], node(over, box(2))["y"]);
}

TEST(LevelsAcceptance, TheShotOnTheLastBoxBringsTheLevelCompletePopupWithTheEndOfTheShot) {
    for (const int level : {8, 29}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Script script;
        const int last = addWin(script, level, kTapFrame);
        script.dump(last + 5).dump(last + 6);
        const GameRun run = play(script, last + 6, {.level = level});
        ASSERT_EQ(run.status, 0) << run.err;

        EXPECT_EQ(run.count(kHit), row(level).boxTotal);
        EXPECT_EQ(run.count(kMiss), 0);
        const json& pending = run.at(last + 5);
        EXPECT_FALSE(hasNode(pending, "popupTitle"));
        EXPECT_EQ(pending["fields"]["isFiring"], 1);
        EXPECT_EQ(pending["fields"]["hitCount"], row(level).boxTotal);
        const json& done = run.at(last + 6);
        EXPECT_EQ(node(done, "popupTitle")["picture"], "LevelComplt.png");
        EXPECT_EQ(done["fields"]["isFiring"], 0);
        EXPECT_FALSE(node(done, "laserBeam")["visible"]);
        EXPECT_TRUE(done["listenersPaused"]);
        EXPECT_EQ(done["globals"]["LOAD_ADD"], 1);
        EXPECT_EQ(done["fields"]["boxHit"], json(std::vector<int>(row(level).boxTotal, 1)));
    }
}

// ---------------------------------------------------------------------------------------------
// End-of-level popups

/// Back-out easing of the drop-ins, for the linear time fraction t.
double backOut(double t) {
    const double s = 1.70158, u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}

TEST(LevelsAcceptance, PopupsDropInOverHalfASecondAndOnlyTheirButtonsAnswer) {
    struct Dropping {
        const char* name;
        const char* picture;
        double x, startY, targetY;
        /// Resting centre in window pixels on a 576-wide and on a 768-wide window.
        double narrowX, wideX;
    };
    struct Case {
        bool complete;
        int width;
        std::vector<Dropping> nodes;
    };
    const std::vector<Dropping> complete = {
        {"popupTitle", "LevelComplt.png", 384, 1536, 725, 288, 384},
        {"popupNextButton", "NextBtn.png", 504, 1444, 380, 378, 504},
        {"popupRestartButton", "restart.png", 264, 1444, 380, 198, 264},
        {"popupHomeButton", "home.png", 384, 1444, 520, 288, 384},
    };
    const std::vector<Dropping> over = {
        {"popupTitle", "GameOver.png", 384, 1536, 650, 288, 384},
        {"popupRestartButton", "restart.png", 264, 1444, 420, 198, 264},
        {"popupHomeButton", "home.png", 504, 1444, 420, 378, 504},
    };
    const Case cases[] = {{true, 576, complete}, {true, 768, complete}, {false, 576, over}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.complete ? "level complete" : "game over") + " at " +
                     std::to_string(c.width));
        const double scaleX = c.width / 768.0;
        Script script;
        const int level = 8;
        const int shot = c.complete ? addWin(script, level, kTapFrame, 60)
                                    : addFail(script, level, kTapFrame, 60);
        const int open = shot + 6;
        script.dump(open).dump(open + 15).dump(open + 17).dump(open + 30);
        // Touches beside the buttons and the back key change nothing.
        script.tap(open + 31, 20, 900).tap(open + 33, kShotX, kShotY).at(open + 35, "key back");
        script.dump(open + 40);
        const GameRun run = play(script, open + 40, {.level = level, .width = c.width});
        ASSERT_EQ(run.status, 0) << run.err;

        const json& opened = run.at(open);
        EXPECT_TRUE(opened["listenersPaused"]);
        const json& background = node(opened, "popupBackground");
        EXPECT_EQ(background["picture"], "popup_bg.png");
        expectAt(background, 384, 512);
        EXPECT_EQ(background["z"], 189);
        EXPECT_EQ(background["scale"], json::array({scaleX, 1}));
        EXPECT_EQ(node(opened, "popupTitle")["z"], 191);
        EXPECT_EQ(node(opened, "popupTitle")["scale"], json::array({scaleX, 1}));
        const json& menu = node(opened, "popupMenu");
        EXPECT_EQ(menu["type"], "menu");
        EXPECT_EQ(menu["z"], 192);
        expectAt(menu, 0, 0);
        EXPECT_EQ(hasNode(opened, "popupNextButton"), c.complete);

        for (const Dropping& d : c.nodes) {
            SCOPED_TRACE(d.name);
            const json& start = node(opened, d.name);
            EXPECT_EQ(start["picture"], d.picture);
            expectAt(start, d.x, d.startY);
            if (std::string(d.name) != "popupTitle") {
                EXPECT_EQ(start["type"], "button");
                EXPECT_EQ(start["scale"], json::array({1, 1}));
            }
            for (const int f : {15, 17}) {
                const double y = d.startY + (d.targetY - d.startY) * backOut(f / 30.0);
                EXPECT_NEAR(node(run.at(open + f), d.name)["y"].get<double>(), y, 0.01) << f;
            }
            // Past its target at about 0.57 of the drop-in, settled on it at the end.
            EXPECT_LT(node(run.at(open + 17), d.name)["y"].get<double>(), d.targetY);
            const json& rest = node(run.at(open + 30), d.name);
            expectAt(rest, d.x, d.targetY);
            EXPECT_NEAR(screenCentreX(rest), c.width == 576 ? d.narrowX : d.wideX, kTolerance);
        }

        const json& after = run.at(open + 40);
        EXPECT_EQ(after["scene"], opened["scene"]);
        EXPECT_FALSE(after["transition"]);
        EXPECT_EQ(after["fields"], run.at(open + 30)["fields"]);
        EXPECT_TRUE(after["listenersPaused"]);
        EXPECT_EQ(run.after(open + 30), std::vector<std::string>{});
    }
}

// ---------------------------------------------------------------------------------------------
// Navigation

TEST(LevelsAcceptance, PopupButtonsClickThenBuildTheirSceneAndNextRecordsTheUnlockAgain) {
    struct Case {
        int level;
        bool win;
        Button button;
        const char* scene;
        int nextLevel;
        std::string popupStore;
        std::string store;
    };
    const std::string unlock4 = "store: set Unlock_04 1004";
    const Case cases[] = {
        {9, true, kNext, "Level_1", 10, "store: set Unlock_10 10010", "store: set Unlock_10 10010"},
        {10, true, kNext, "Level_2", 11, "store: set Unlock_11 10011",
         "store: set Unlock_11 10011"},
        {20, true, kNext, "Level_3", 21, "store: set Unlock_21 10021",
         "store: set Unlock_21 10021"},
        {30, true, kNext, "Level_4", 31, "store: set Unlock_31 10031",
         "store: set Unlock_31 10031"},
        {35, true, kNext, "Level_Screen", 35, "", ""},
        {3, true, kRestart, "Level_1", 3, unlock4, ""},
        {3, true, kHome, "HelloWorld", 3, unlock4, ""},
        {4, false, kOverRestart, "Level_1", 4, "", ""},
        {4, false, kOverHome, "HelloWorld", 4, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " to " + c.scene);
        Script script;
        const int shot =
            c.win ? addWin(script, c.level, kTapFrame) : addFail(script, c.level, kTapFrame);
        const int press = shot + 6 + 31;
        script.at(press, "down " + std::to_string(c.button.x) + " " + std::to_string(c.button.y));
        script.dump(press + 1).at(
            press + 1, "up " + std::to_string(c.button.x) + " " + std::to_string(c.button.y));
        script.dump(press + 1).dump(press + 30).dump(press + 31);
        const GameRun run = play(script, press + 31, {.level = c.level});
        ASSERT_EQ(run.status, 0) << run.err;

        // The button acts when the touch ends: the click first, then the new scene's set-up, then
        // the unlock write.
        std::vector<std::string> expected = {kClick};
        if (c.scene == std::string("HelloWorld")) {
            expected.push_back("audio: resumeAllEffects");
            expected.push_back("audio: resumeBackgroundMusic");
        } else if (c.scene != std::string("Level_Screen")) {
            expected.push_back("log: Level is... : " + std::to_string(c.nextLevel));
        }
        if (!c.store.empty()) {
            expected.push_back(c.store);
        }
        EXPECT_EQ(run.after(press + 1), expected);
        // Every store write of the run, in order: the popup's, then next's.
        std::vector<std::string> writes;
        for (const std::string& line : run.events()) {
            if (line.starts_with("store: ")) {
                writes.push_back(line);
            }
        }
        std::vector<std::string> expectedWrites;
        for (const std::string* write : {&c.popupStore, &c.store}) {
            if (!write->empty()) {
                expectedWrites.push_back(*write);
            }
        }
        EXPECT_EQ(writes, expectedWrites);

        const json& fading = run.at(press + 1, 1);
        EXPECT_EQ(fading["scene"], c.scene);
        EXPECT_TRUE(fading["transition"]);
        EXPECT_EQ(fading["globals"]["IMG_CHANGE"], c.nextLevel);
        // The fade lasts 0.5 s from the press.
        EXPECT_TRUE(run.at(press + 30)["transition"]);
        const json& arrived = run.at(press + 31);
        EXPECT_FALSE(arrived["transition"]);
        if (arrived.contains("fields") && arrived["fields"].contains("boxTotal")) {
            // A level scene starts from scratch.
            EXPECT_FALSE(arrived["listenersPaused"]);
            const int total = row(c.nextLevel).boxTotal;
            EXPECT_EQ(arrived["fields"]["isStarted"], false);
            EXPECT_EQ(arrived["fields"]["hitCount"], 0);
            EXPECT_EQ(arrived["fields"]["boxHit"], json(std::vector<int>(total, 0)));
            EXPECT_TRUE(node(arrived, "tapToPlay")["visible"]);
            EXPECT_EQ(node(arrived, "levelNumberLabel")["text"], std::to_string(c.nextLevel));
            EXPECT_FALSE(hasNode(arrived, "popupTitle"));
        }
    }
}

TEST(LevelsAcceptance, AnUnlockRecordedByNextIsSeenByTheLevelSelectOfALaterRun) {
    TempDir data;
    Script win;
    const int press = addWin(win, 9, kTapFrame) + 6 + 31;
    win.tap(press, kNext.x, kNext.y);
    ASSERT_EQ(play(win, press + 40, {.level = 9, .dataDir = data.path().string()}).status, 0);

    // The back key of a level opens the level select screen, which reads the store.
    Script look;
    look.at(kTapFrame, "key back").dump(kTapFrame + 31);
    const GameRun run = play(look, kTapFrame + 31, {.level = 1, .dataDir = data.path().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const json& screen = run.at(kTapFrame + 31);
    ASSERT_EQ(screen["scene"], "Level_Screen");
    for (int level = 2; level <= 35; ++level) {
        EXPECT_EQ(screen["fields"]["unlockValues"][std::to_string(level)], level == 10 ? 10010 : 0)
            << level;
    }
}

TEST(LevelsAcceptance, AWinIsKeptWhenThePlayerLeavesByHomeOrRestart) {
    // The home screen's play button, design (384, 200), once the screen is at rest after 1.1 s.
    constexpr Button kPlay{288, 824};
    constexpr int kHomeAtRest = 66;
    enum class Way { Home, Restart };
    for (const Way way : {Way::Home, Way::Restart}) {
        SCOPED_TRACE(way == Way::Home ? "home" : "restart");
        TempDir data;
        Script script;
        const int press = addWin(script, 3, kTapFrame) + 6 + 31;
        const int arrived = press + 1 + 30;
        int select = 0;
        if (way == Way::Home) {
            script.tap(press, kHome.x, kHome.y).tap(arrived + kHomeAtRest, kPlay.x, kPlay.y);
            select = arrived + kHomeAtRest + 1 + 31;
        } else {
            // The restarted level's back key opens the level select screen.
            script.tap(press, kRestart.x, kRestart.y).at(arrived + 5, "key back");
            select = arrived + 5 + 31;
        }
        script.dump(select);
        const GameRun first = play(script, select, {.level = 3, .dataDir = data.path().string()});
        ASSERT_EQ(first.status, 0) << first.err;
        const json& shown = first.at(select);
        ASSERT_EQ(shown["scene"], "Level_Screen");
        EXPECT_EQ(shown["fields"]["unlockValues"]["4"], 1004);
        EXPECT_EQ(node(shown, "levelButtons[4]")["opacity"], 255);
        EXPECT_EQ(node(shown, "levelButtons[5]")["opacity"], 151);

        // A second launch with the same data directory.
        Script second;
        second.tap(kHomeAtRest, kPlay.x, kPlay.y).dump(kHomeAtRest + 1 + 31);
        const GameRun later = play(second, kHomeAtRest + 1 + 31, {.dataDir = data.path().string()});
        ASSERT_EQ(later.status, 0) << later.err;
        const json& again = later.at(kHomeAtRest + 1 + 31);
        ASSERT_EQ(again["scene"], "Level_Screen");
        EXPECT_EQ(again["fields"]["unlockValues"]["4"], 1004);
        EXPECT_EQ(node(again, "levelButtons[4]")["opacity"], 255);
    }
}

TEST(LevelsAcceptance, TheBackKeyOpensTheLevelSelectBeforeTheStartAndDuringPlay) {
    struct Case {
        const char* when;
        bool started;
    };
    for (const Case& c : {Case{"before the start tap", false}, Case{"during play", true}}) {
        SCOPED_TRACE(c.when);
        Script script;
        const int key = 150;
        if (c.started) {
            script.tap(kTapFrame, kTapX, kTapY);
        }
        // Other keys are ignored.
        script.dump(key).at(key, "key space").dump(key).at(key, "key back").dump(key);
        script.dump(key + 30);
        const GameRun run = play(script, key + 30, {.level = 13});
        ASSERT_EQ(run.status, 0) << run.err;

        EXPECT_EQ(run.at(key)["fields"]["isStarted"], c.started);
        EXPECT_EQ(run.at(key, 1)["scene"], "Level_2");
        EXPECT_FALSE(run.at(key, 1)["transition"]);
        // No click, no host call.
        EXPECT_EQ(run.after(key, 1), std::vector<std::string>{});
        const json& leaving = run.at(key, 2);
        EXPECT_EQ(leaving["scene"], "Level_Screen");
        EXPECT_TRUE(leaving["transition"]);
        EXPECT_EQ(leaving["globals"]["IMG_CHANGE"], 13);
        EXPECT_FALSE(run.at(key + 30)["transition"]);
    }
}

// ---------------------------------------------------------------------------------------------
// Ad pacing

TEST(LevelsAcceptance, AnAdIsAskedForAtTheSecondPopupOfEachKindAcrossRestarts) {
    // Complete, fail, complete, fail in one process, restarting level 8 in between.
    enum Outcome { Complete, Fail };
    struct Step {
        Outcome outcome;
        int loadAdd, loadAdd1;
        bool ad;
    };
    const Step steps[] = {
        {Complete, 1, 0, false}, {Fail, 1, 1, false}, {Complete, 0, 1, true}, {Fail, 0, 0, true}};
    Script script;
    std::vector<int> opens;
    int tap = kTapFrame;
    for (const Step& step : steps) {
        const int shot =
            step.outcome == Complete ? addWin(script, 8, tap) : addFail(script, 8, tap);
        const int open = shot + 6;
        script.dump(open - 1).dump(open);
        opens.push_back(open);
        const Button restart = step.outcome == Complete ? kRestart : kOverRestart;
        script.tap(open + 31, restart.x, restart.y);
        tap = open + 32 + 31;
    }
    const GameRun run = play(script, tap, {.level = 8});
    ASSERT_EQ(run.status, 0) << run.err;

    EXPECT_EQ(run.count(kAd), 2);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("popup " + std::to_string(i + 1));
        const json& popup = run.at(opens[i]);
        EXPECT_EQ(node(popup, "popupTitle")["picture"],
                  steps[i].outcome == Complete ? "LevelComplt.png" : "GameOver.png");
        EXPECT_EQ(popup["globals"]["LOAD_ADD"], steps[i].loadAdd);
        EXPECT_EQ(popup["globals"]["LOAD_ADD1"], steps[i].loadAdd1);
        const auto& during = run.after(opens[i] - 1);
        EXPECT_EQ(std::count(during.begin(), during.end(), kAd), steps[i].ad ? 1 : 0);
    }
}

}  // namespace
