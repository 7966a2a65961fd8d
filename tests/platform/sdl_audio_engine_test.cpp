/*
 * Plays small generated WAV files through the SDL engine and checks the samples that DiskAudio
 * collects from its output. The sounds have known values, either a constant 8000 or a number that
 * grows with the position, so the output shows which sound played and from where. Output arrives
 * on its own time: a test acts, waits for a number of frames, skips a margin for what was already
 * buffered and judges the rest. The fixture opens an engine for each test; the tests about calls
 * before open() build their own.
 */
#include "platform/sdl/sdl_audio_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk_audio.h"
#include "platform/sdl_test_support.h"

namespace {

using sdl_test::DiskAudio;
using sdl_test::kFrameBytes;
using sdl_test::LogCapture;
using sdl_test::TempDir;

// Also serves as a length, since this many frames last one second: 5 * kRate is five seconds and
// kRate / 10 a tenth.
constexpr int kRate = 44100;
// Output already mixed or buffered when a call returns can still reach the file after it.
constexpr std::size_t kLatencyFrames = 4096;
// How much output is judged once the latency has passed, about 93 ms at kRate.
constexpr std::size_t kWindowFrames = 4096;

/// A 16-bit stereo PCM WAV file of `frames` frames; `sample(frame, channel)` gives each value.
std::vector<unsigned char> wavFile(int frames, const std::function<int16_t(int, int)>& sample) {
    // The loop below writes two 2-byte values a frame, so kFrameBytes has to be 4 for this size to
    // hold: 4410 frames give 17640 bytes of data and a file of 17684.
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * kFrameBytes;
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + dataBytes);
    // WAV numbers are stored low byte first: put(44100, 4), which is 0xAC44, appends 44 AC 00 00.
    auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
        }
    };
    // Copies exactly four characters without the terminator, which is why "fmt " needs its
    // trailing space.
    auto tag = [&bytes](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    tag("RIFF");
    // The RIFF size leaves out the tag and the size field themselves: 44 header bytes less 8.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(2, 2);
    put(kRate, 4);
    put(kRate * kFrameBytes, 4);
    put(kFrameBytes, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (int frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < 2; ++channel) {
            put(static_cast<uint16_t>(sample(frame, channel)), 2);
        }
    }
    return bytes;
}

/// Every sample tells how far into the sound it is: 1 at the start, one more every 256 frames.
int16_t positionCode(int frame, int /*channel*/) {
    // Starting at 1 keeps 0 free to mean silence. The longest file has 220500 frames, so the last
    // code is 1 + 220499 / 256 = 862, well within int16_t.
    return static_cast<int16_t>(1 + frame / 256);
}

class SdlAudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.writeBytes("position.wav", wavFile(5 * kRate, positionCode));
        dir_.writeBytes("tone.wav", wavFile(kRate / 10, [](int, int) { return int16_t{8000}; }));
        // Has the right first tag but ends inside the size field, so the file exists and still
        // cannot be decoded.
        dir_.writeBytes("broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
        engine_ = std::make_unique<platform::SdlAudioEngine>(dir_.str());
        ASSERT_TRUE(engine_->open());
    }
    // Ends the engine while the output file and the sound folder are still there.
    void TearDown() override { engine_.reset(); }

    // The order matters: disk_ is built from dir_, so dir_ must come first.
    TempDir dir_;
    DiskAudio disk_{dir_};
    std::unique_ptr<platform::SdlAudioEngine> engine_;
};

// Lets music and effects go through the same steps. The functions take the engine as an argument
// because the test replaces it for each case.
struct PauseCase {
    const char* name;
    std::function<void(engine::AudioEngine&)> start, pause, resume;
};

TEST_F(SdlAudioEngineTest, PausedSoundIsSilentAndResumesWhereItStopped) {
    const PauseCase cases[] = {
        {"music", [](engine::AudioEngine& a) { a.playBackgroundMusic("position.wav", true); },
         [](engine::AudioEngine& a) { a.pauseBackgroundMusic(); },
         [](engine::AudioEngine& a) { a.resumeBackgroundMusic(); }},
        {"effects",
         [](engine::AudioEngine& a) { EXPECT_NE(a.playEffect("position.wav", true, 1, 0, 1), 0u); },
         [](engine::AudioEngine& a) { a.pauseAllEffects(); },
         [](engine::AudioEngine& a) { a.resumeAllEffects(); }},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device per case: the file starts empty.
        engine_ = std::make_unique<platform::SdlAudioEngine>(dir_.str());
        // The assignment above has already destroyed the previous engine, so its device is gone
        // before this one opens.
        ASSERT_TRUE(engine_->open());

        c.start(*engine_);
        ASSERT_TRUE(disk_.waitForFrames(disk_.frames() + 2 * kLatencyFrames));
        c.pause(*engine_);
        const std::size_t pausedAt = disk_.frames();
        // The codes rise with the position, so the largest is the furthest point heard: 33 once
        // frame 8192 has been reached.
        int16_t heardBeforePause = 0;
        for (int16_t value : disk_.samples()) {
            heardBeforePause = std::max(heardBeforePause, value);
        }
        EXPECT_GT(heardBeforePause, 1) << "nothing audible while playing";

        // Frames buffered before the pause may still arrive, so silence is demanded only after
        // this margin.
        const std::size_t silentFrom = pausedAt + kLatencyFrames;
        ASSERT_TRUE(disk_.waitForFrames(silentFrom + kWindowFrames));
        const std::vector<int16_t> paused = disk_.samples();
        // Samples alternate left and right, so frame n starts at index 2 * n.
        for (std::size_t i = 2 * silentFrom; i < paused.size(); ++i) {
            ASSERT_EQ(paused[i], 0) << "sound while paused at frame " << i / 2;
        }

        c.resume(*engine_);
        ASSERT_TRUE(disk_.waitForFrames(disk_.frames() + kLatencyFrames + kWindowFrames));
        const std::vector<int16_t> resumed = disk_.samples();
        // Everything from here to the resume was silent, so the first value other than 0 is where
        // the sound went on. It may be above heardBeforePause, as buffered sound could still come
        // out after that was measured.
        std::size_t first = 2 * silentFrom;
        while (first < resumed.size() && resumed[first] == 0) {
            ++first;
        }
        ASSERT_LT(first, resumed.size()) << "nothing audible after resuming";
        // Restarting would begin again at 1.
        EXPECT_GE(resumed[first], heardBeforePause);
    }
}

// One setting of gain and pan, with the channels that must carry sound under it; pan runs from -1
// for left to 1 for right.
struct EffectCase {
    const char* name;
    float gain;
    float pan;
    bool leftHeard;
    bool rightHeard;
};

TEST_F(SdlAudioEngineTest, EffectGainAndPanReachTheOutput) {
    const EffectCase cases[] = {
        {"full, centred", 1, 0, true, true},
        {"gain 0", 0, 0, false, false},
        {"hard left", 1, -1, true, false},
        {"hard right", 1, 1, false, true},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine_ = std::make_unique<platform::SdlAudioEngine>(dir_.str());
        ASSERT_TRUE(engine_->open());
        EXPECT_NE(engine_->playEffect("tone.wav", false, 1, c.pan, c.gain), 0u);
        // The tone lasts 4410 frames, so this waits for 12602, enough for all of it to come out
        // after the latency.
        ASSERT_TRUE(disk_.waitForFrames(kRate / 10 + 2 * kLatencyFrames));
        bool left = false;
        bool right = false;
        const std::vector<int16_t> output = disk_.samples();
        // Even indexes are left and odd ones right. One value other than 0 makes a channel heard,
        // so a channel expected to be silent must be 0 throughout.
        for (std::size_t i = 0; i + 1 < output.size(); i += 2) {
            left = left || output[i] != 0;
            right = right || output[i + 1] != 0;
        }
        EXPECT_EQ(left, c.leftHeard);
        EXPECT_EQ(right, c.rightHeard);
    }
}

// An id of 0 means that nothing was played, so both must differ from it as well as from each
// other.
TEST_F(SdlAudioEngineTest, EffectsPlayingTogetherGetTheirOwnIds) {
    const unsigned first = engine_->playEffect("tone.wav", false, 1, 0, 1);
    const unsigned second = engine_->playEffect("tone.wav", false, 1, 0, 1);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
}

TEST_F(SdlAudioEngineTest, UnplayableFilesAreLoggedOnceAndSilent) {
    LogCapture log;
    // Six failed effects may leave only two lines, one for each file.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(engine_->playEffect("missing.wav", false, 1, 0, 1), 0u);
        EXPECT_EQ(engine_->playEffect("broken.wav", false, 1, 0, 1), 0u);
    }
    engine_->playBackgroundMusic("missing.mp3", true);
    // Pausing and resuming after the failed start must neither log again nor make a sound.
    engine_->pauseBackgroundMusic();
    engine_->resumeBackgroundMusic();
    ASSERT_EQ(log.lines.size(), 3u);
    // rfind with position 0 tests for a prefix; the reason after the colon is left open.
    EXPECT_EQ(log.lines[0].rfind("effect \"missing.wav\" cannot be played: ", 0), 0u);
    EXPECT_EQ(log.lines[1].rfind("effect \"broken.wav\" cannot be played: ", 0), 0u);
    EXPECT_EQ(log.lines[2].rfind("music \"missing.mp3\" cannot be played: ", 0), 0u);

    ASSERT_TRUE(disk_.waitForFrames(disk_.frames() + kLatencyFrames + kWindowFrames));
    for (int16_t value : disk_.samples()) {
        ASSERT_EQ(value, 0);
    }
}

TEST_F(SdlAudioEngineTest, NewMusicReplacesTheCurrentOne) {
    engine_->playBackgroundMusic("position.wav", true);
    ASSERT_TRUE(disk_.waitForFrames(disk_.frames() + 2 * kLatencyFrames));
    engine_->playBackgroundMusic("tone.wav", true);
    // Counted after the call has returned, plus the margin in which the old music may still be
    // heard.
    const std::size_t switchedAt = disk_.frames() + kLatencyFrames;
    ASSERT_TRUE(disk_.waitForFrames(switchedAt + kWindowFrames));
    const std::vector<int16_t> output = disk_.samples();
    for (std::size_t i = 2 * switchedAt; i < output.size(); ++i) {
        // The old music stays at or below 862, so 8000 can only be the tone. The tone is shorter
        // than the stretch waited for, so a gap where it loops would show up here as well.
        ASSERT_EQ(output[i], 8000) << "frame " << i / 2;
    }
}

// Music is requested before open(), and in one case paused as well; opening must keep that state.
struct EarlyMusicCase {
    const char* name;
    bool pausedBeforeOpen;
};

TEST(SdlAudioEngine, MusicAskedForBeforeTheDeviceOpensStartsWithItAsLastLeft) {
    // The window opens the device after its first frame; the game asks for music at launch.
    for (const EarlyMusicCase c : {EarlyMusicCase{"playing", false}, {"paused", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.writeBytes("tone.wav", wavFile(kRate, [](int, int) { return int16_t{8000}; }));
        DiskAudio disk(dir);
        platform::SdlAudioEngine audio(dir.str());
        audio.playBackgroundMusic("tone.wav", true);
        if (c.pausedBeforeOpen) {
            audio.pauseBackgroundMusic();
        }
        ASSERT_TRUE(audio.open());
        ASSERT_TRUE(disk.waitForFrames(2 * kLatencyFrames + kWindowFrames));
        const std::vector<int16_t> output = disk.samples();
        // Playing needs at least one sample of the tone, while paused allows none.
        EXPECT_EQ(std::count(output.begin(), output.end(), int16_t{8000}) > 0, !c.pausedBeforeOpen);
    }
}

TEST(SdlAudioEngine, WithoutADeviceEveryCallIsASilentNoOp) {
    TempDir dir;
    dir.writeBytes("tone.wav", wavFile(kRate / 10, [](int, int) { return int16_t{8000}; }));
    DiskAudio disk(dir);
    // Set after DiskAudio is built and with overwriting on, so this is the driver name in force
    // when open() runs.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    platform::SdlAudioEngine audio(dir.str());
    // Before open, too.
    EXPECT_EQ(audio.playEffect("tone.wav", false, 1, 0, 1), 0u);
    EXPECT_FALSE(audio.open());
    // The only line comes from open(), so the effect asked for before it was refused without a
    // message.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("no sound: ", 0), 0u) << log.lines[0];
    audio.playBackgroundMusic("tone.wav", true);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    EXPECT_EQ(audio.playEffect("tone.wav", true, 1, 0, 1), 0u);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    // Still the one line: the calls after the failed open() add nothing.
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
