// The sound switch on a real sound device (SDL's disk driver): the game's music is heard while the
// switch is on, falls silent when it is turned off and comes back when it is turned on again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/director.h"
#include "platform/disk_audio.h"
#include "platform/sdl/sdl_audio_engine.h"
#include "shell/globals.h"
#include "shell/sound.h"
#include "support/fake_services.h"

namespace {

// Output mixed or buffered before a call returns can still reach the file after it.
constexpr std::size_t kLatencyFrames = 4096;
constexpr std::size_t kWindowFrames = 8192;

/// Loudest sample written in frames [from, to) of the device's output.
int loudestBetween(const sdl_test::DiskAudio& disk, std::size_t from, std::size_t to) {
    const std::vector<int16_t> samples = disk.samples();
    int loudest = 0;
    for (std::size_t i = 2 * from; i < std::min(samples.size(), 2 * to); ++i) {
        loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    }
    return loudest;
}

TEST(SoundSwitchOnARealDevice, MusicIsHeardOnlyWhileTheSwitchIsOn) {
    sdl_test::TempDir dir;
    sdl_test::DiskAudio disk(dir);
    testing_support::FakeServices services;
    platform::SdlAudioEngine audio(LASERTAP_ASSETS_DIR);
    ASSERT_TRUE(audio.open());
    auto installed = services.services();
    installed.audio = &audio;
    engine::Director::instance().setServices(installed);
    resetGameGlobals();

    struct Step {
        const char* what;
        void (*action)();
        bool heard;
    };
    const Step steps[] = {
        {"launch", sound::startMusic, true},
        {"switch off", sound::toggleSwitch, false},
        {"switch on", sound::toggleSwitch, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.action();
        const std::size_t from = disk.frames() + kLatencyFrames;
        ASSERT_TRUE(disk.waitForFrames(from + kWindowFrames));
        const int loudest = loudestBetween(disk, from, from + kWindowFrames);
        if (step.heard) {
            EXPECT_GT(loudest, 100) << "the music should be heard";
        } else {
            EXPECT_EQ(loudest, 0) << "the music should be silent";
        }
    }
    EXPECT_EQ(MUSIC, 1);
    resetGameGlobals();
}

}  // namespace
