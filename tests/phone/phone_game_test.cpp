// A plain-Java phone app drives the whole game through the library's native methods only, on a
// render thread with a GL ES context current (Mesa's software rasteriser): home, level select,
// level 1 won twice by touches timed from the frames, the popups, level 2, back home, the sound
// switch, the background and back. The same moments are played by the headless runner, and what
// the phone drew, played, logged, asked of the host and stored is compared with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "phone_stand_in.h"
#include "platform/store/file_settings_store.h"

namespace {

using phone_test::Finger;
using phone_test::Phase;

constexpr int kWidth = 576;
constexpr int kHeight = 1024;

/// The script both runs play: the headless runner's lines, plus "phone: " lines only the phone
/// plays (the headless runner has one touch at a time).
class Script {
  public:
    void line(const std::string& text) { lines_.push_back(text); }
    void frames(int count) {
        if (count > 0) {
            line("frames " + std::to_string(count));
            frame_ += count;
        }
    }
    /// Runs frames up to `frame`, counted from the last restart of the clock.
    void runTo(int frame) { frames(frame - frame_); }
    /// `down` at `frame`, one frame, `up`.
    void tapAt(int frame, int x, int y) {
        runTo(frame);
        const std::string at = " " + std::to_string(x) + " " + std::to_string(y);
        line("down" + at);
        frames(1);
        line("up" + at);
    }
    void tap(int x, int y) { tapAt(frame_, x, y); }
    /// Frames are counted from now on (a scene was just built).
    void restartClock() { frame_ = 0; }
    /// Ends a segment: the headless runner dumps its state, the phone takes what it recorded.
    void mark() { line("dump"); }

    const std::vector<std::string>& lines() const { return lines_; }

    /// The headless runner's script, its screenshots written into `folder`.
    std::string headless(const std::string& folder) const {
        std::string text;
        for (const std::string& each : lines_) {
            if (each.starts_with("phone: ")) {
                continue;
            }
            text += each.starts_with("screenshot ")
                        ? "screenshot " + folder + "/" + each.substr(11) + ".png\n"
                        : each + "\n";
        }
        return text;
    }

  private:
    std::vector<std::string> lines_;
    int frame_ = 0;
};

// Window pixels of the buttons on a 576 x 1024 surface.
constexpr int kPlayX = 288, kPlayY = 824;
constexpr int kSoundX = 52, kSoundY = 954;
constexpr int kLevelOneX = 131, kLevelOneY = 269;
constexpr int kSelectHomeX = 52, kSelectHomeY = 144;
constexpr int kTapToPlayX = 288, kTapToPlayY = 512;
constexpr int kShotX = 100, kShotY = 900;
constexpr int kRestartX = 198, kNextX = 378, kPopupY = 644;

/// Level 1's boxes: five, released every 1.1 s, each crossing the line halfway through its 5 s
/// move from design y 1224 to -200.
constexpr int kBoxes = 5;
constexpr double kInterval = 1.1, kToTheLine = 5.0 * (1224 - 512) / (1224 + 200);
constexpr int kStartTap = 36;

/// Wins level 1, built at the clock's restart: the start tap, then a shot as each box crosses
/// the line (frames from the level's own timing), then `then` at the popup's resting place. The
/// level's picture is taken between the first and the second hit.
void winLevelOne(Script& script, int thenX, bool picture) {
    script.tapAt(kStartTap, kTapToPlayX, kTapToPlayY);
    int last = 0;
    for (int k = 1; k <= kBoxes; ++k) {
        last = static_cast<int>(std::lround((kStartTap / 60.0 + k * kInterval + kToTheLine) * 60));
        script.tapAt(last, kShotX, kShotY);
        if (picture && k == 1) {
            script.runTo(last + 47);
            script.line("screenshot level");
        }
    }
    // The popup follows 0.1 s after the last hit and drops in for half a second.
    script.tapAt(last + 6 + 31, thenX, kPopupY);
    script.restartClock();
}

Script wholeGame() {
    Script s;
    s.frames(66);
    s.line("screenshot home");
    s.mark();
    s.line("phone: fingers 100 400 450 300");
    s.tap(kPlayX, kPlayY);
    s.frames(40);
    s.tap(kLevelOneX, kLevelOneY);
    s.restartClock();
    s.mark();
    winLevelOne(s, kRestartX, true);
    s.mark();
    winLevelOne(s, kNextX, false);
    s.mark();
    s.frames(40);
    s.line("key back");
    s.frames(40);
    s.tap(kSelectHomeX, kSelectHomeY);
    s.frames(66);
    s.mark();
    s.tap(kSoundX, kSoundY);
    s.frames(10);
    s.tap(kPlayX, kPlayY);
    s.frames(40);
    s.tap(kSelectHomeX, kSelectHomeY);
    s.frames(66);
    s.mark();
    s.line("background");
    s.line("foreground");
    s.frames(5);
    s.mark();
    s.tap(kSoundX, kSoundY);
    s.frames(5);
    s.mark();
    s.line("background");
    s.mark();
    s.line("foreground");
    s.frames(5);
    s.mark();
    return s;
}

/// What the phone recorded in one segment of the script, in the headless runner's words.
struct Segment {
    std::vector<std::string> audio;
    std::vector<std::string> log;
    std::vector<std::string> warnings;
    int ads = 0;
};

/// The differences between two pictures of one size: the share of pixels whose largest channel
/// difference is above `threshold`, and the mean channel difference.
struct Difference {
    double share;
    double mean;
};

Difference compare(const std::vector<std::uint8_t>& phone, const app_test::Grab& headless,
                   int threshold) {
    long above = 0;
    double total = 0;
    const std::size_t pixels = phone.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        int largest = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(phone[i * 4 + c]) - int(headless.rgba[i * 4 + c]));
            largest = std::max(largest, d);
            total += d;
        }
        above += largest > threshold ? 1 : 0;
    }
    return {static_cast<double>(above) / static_cast<double>(pixels),
            total / static_cast<double>(pixels * 3)};
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> withPrefix(const std::vector<std::string>& lines,
                                    const std::string& prefix) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (line.starts_with(prefix)) {
            kept.push_back(line.substr(prefix.size()));
        }
    }
    return kept;
}

TEST(PhoneGame, APhoneAppPlaysTheWholeGameThroughTheNativeMethodsAsTheHeadlessRunnerDoes) {
    if (phone_test::StandIn::launchedInThisProcess()) {
        GTEST_SKIP() << "needs a process of its own";
    }
    const Script script = wholeGame();
    app_test::TempDir headlessData;
    app_test::TempDir shots;
    const app_test::GameRun headless = app_test::GameRun::of(
        app_test::playScript(script.headless(shots.path().string()), headlessData.path().string(),
                             {"--window", std::to_string(kWidth) + "x" + std::to_string(kHeight)}));
    ASSERT_EQ(headless.status, 0) << headless.err;

    phone_test::StandIn phone;
    jni_test::TestJvm& jvm = phone.jvm();
    const std::string vmBefore = jni_test::TestJvm::output();
    const int adsBefore = jvm.staticInt(LASERTAP_HOST_ACTIVITY_CLASS, "interstitials");
    app_test::TempDir files;
    phone.launch(kWidth, kHeight, files.path().string(), LASERTAP_ASSETS_DIR);

    std::vector<Segment> segments(1);
    std::map<std::string, std::vector<std::uint8_t>> pictures;
    int adsSeen = adsBefore;
    auto take = [&](Segment& segment) {
        for (const std::string& line : phone.takeAudioCalls()) {
            segment.audio.push_back(line);
        }
        for (const std::string& line : phone.takeLogLines()) {
            (line.starts_with("I laser-tap: ") ? segment.log : segment.warnings)
                .push_back(line.substr(line.find(": ") + 2));
        }
        const int ads = jvm.staticInt(LASERTAP_HOST_ACTIVITY_CLASS, "interstitials");
        segment.ads += ads - adsSeen;
        adsSeen = ads;
    };
    for (const std::string& line : script.lines()) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        float x = 0, y = 0;
        if (verb == "frames") {
            int count = 0;
            words >> count;
            phone.frames(count);
        } else if (verb == "down" || verb == "up") {
            words >> x >> y;
            phone.touches(verb == "down" ? Phase::Began : Phase::Ended, {{5, x, y}});
        } else if (verb == "phone:") {
            // Two fingers down and up together, away from every button.
            float x2 = 0, y2 = 0;
            words >> verb >> x >> y >> x2 >> y2;
            phone.touches(Phase::Began, {{3, x, y}, {4, x2, y2}});
            phone.touches(Phase::Ended, {{3, x, y}, {4, x2, y2}});
        } else if (verb == "key") {
            phone.backKey();
        } else if (verb == "background") {
            phone.background();
        } else if (verb == "foreground") {
            phone.foreground();
        } else if (verb == "screenshot") {
            std::string name;
            words >> name;
            pictures[name] = phone.pixels();
        } else if (verb == "dump") {
            take(segments.back());
            segments.emplace_back();
        } else {
            FAIL() << "no phone step for " << line;
        }
    }
    take(segments.back());

    // Segment by segment, the phone's audio, log and host calls are the headless runner's.
    ASSERT_EQ(segments.size(), headless.segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        const std::vector<std::string>& expected = headless.segments[i];
        EXPECT_EQ(segments[i].audio, withPrefix(expected, "audio: "));
        std::vector<std::string> log = withPrefix(expected, "log: ");
        if (i == 1) {
            // The two fingers, each ending as a touch of its own.
            log.insert(log.begin(),
                       {"x==>100.000000,y==>624.000000", "x==>450.000000,y==>724.000000"});
        }
        EXPECT_EQ(segments[i].log, log);
        EXPECT_EQ(segments[i].warnings, std::vector<std::string>{});
        EXPECT_EQ(segments[i].ads, static_cast<int>(withPrefix(expected, "host: ").size()));
    }

    // The sound rules, as the host's audio class heard them.
    const std::vector<std::string> launch = {"playBackgroundMusic BGM.mp3 loop=1",
                                             "resumeAllEffects", "resumeBackgroundMusic"};
    EXPECT_EQ(segments[0].audio, launch);
    const std::vector<std::string> paused = {"pauseAllEffects", "pauseBackgroundMusic"};
    std::vector<std::string> switchedOff = paused;
    switchedOff.insert(switchedOff.end(), paused.begin(), paused.end());
    EXPECT_EQ(segments[5].audio, switchedOff) << "the switch off silences every click";
    EXPECT_EQ(segments[6].audio, std::vector<std::string>{}) << "away while off: no sound";
    EXPECT_EQ(segments[7].audio,
              (std::vector<std::string>{"resumeAllEffects", "resumeBackgroundMusic"}));
    EXPECT_EQ(segments[8].audio,
              (std::vector<std::string>{"pauseBackgroundMusic", "pauseAllEffects"}));
    EXPECT_EQ(segments[9].audio,
              (std::vector<std::string>{"resumeBackgroundMusic", "resumeAllEffects"}));
    EXPECT_EQ(std::count(segments[2].audio.begin(), segments[2].audio.end(),
                         "playEffect Tap_Sound.mp3 loop=0 pitch=1 pan=0 gain=1"),
              kBoxes);
    EXPECT_EQ(phone.audioThreads(), "render");

    // The ad at the second win, and the unlock in the files folder, as the headless run has it.
    EXPECT_EQ(segments[2].ads, 0);
    EXPECT_EQ(segments[3].ads, 1);
    const std::string progress = fileText(files.path() / platform::kProgressFileName);
    EXPECT_NE(progress.find("Unlock_02"), std::string::npos) << progress;
    EXPECT_NE(progress.find("1002"), std::string::npos) << progress;
    EXPECT_EQ(progress, fileText(headlessData.path() / platform::kProgressFileName));

    // What the surface showed, against the headless runner's screenshots of the same moments.
    // Both draw the same quads; they differ in how pictures are filtered and text rasterised, so
    // the tolerance: under 1 % of the pixels off by more than 48 in a channel, a mean difference
    // under 2.
    for (const char* name : {"home", "level"}) {
        SCOPED_TRACE(name);
        const app_test::Grab shot = app_test::Grab::load(shots.file(std::string(name) + ".png"));
        ASSERT_EQ(shot.width, kWidth);
        ASSERT_EQ(shot.height, kHeight);
        ASSERT_EQ(pictures[name].size(), shot.rgba.size());
        const Difference difference = compare(pictures[name], shot, 48);
        RecordProperty(std::string(name) + "_share_off", std::to_string(difference.share));
        RecordProperty(std::string(name) + "_mean", std::to_string(difference.mean));
        // Measured: 0.3 to 0.4 % of the pixels beyond 48, a mean of 0.4 to 0.5.
        EXPECT_LT(difference.share, 0.01);
        EXPECT_LT(difference.mean, 2.0);
    }

    EXPECT_FALSE(jvm.env()->ExceptionCheck());
    const std::string printed = jni_test::TestJvm::output().substr(vmBefore.size());
    EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
}

}  // namespace
