// The sound switch, call by call: what the audio engine is asked at launch, when the home screen
// is built, on the switch and across background and foreground.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "menus/hello_world.h"
#include "shell/app_delegate.h"
#include "shell/globals.h"
#include "shell/sound.h"
#include "support/fake_services.h"

namespace {

using Calls = std::vector<std::string>;

const std::string kPauseEffects = "pauseAllEffects";
const std::string kResumeEffects = "resumeAllEffects";
const std::string kPauseMusic = "pauseBackgroundMusic";
const std::string kResumeMusic = "resumeBackgroundMusic";

// MUSIC is a global that outlives each test, so it is reset on both sides of every one. `services`
// is declared before `app` and is therefore built first and destroyed last.
class Sound : public ::testing::Test {
  protected:
    Sound() { resetGameGlobals(); }
    ~Sound() override { resetGameGlobals(); }

    testing_support::FakeServices services;
    AppDelegate app;
};

// `music` is the value of MUSIC before `act` runs, and `musicAfter` the value expected once it has
// returned.
struct SwitchCase {
    const char* what;
    int music;
    std::function<void(AppDelegate&)> act;
    Calls calls;
    int musicAfter;
};

// Only 1 means on. Building the home screen with 2 pauses the sound and leaves the 2 in place,
// while the switch turns 1 into 0 and 0 or 2 into 1. A launch with the switch off asks for the two
// pauses and never starts the music.
TEST_F(Sound, EachMomentAsksTheAudioEngineInItsOrder) {
    const SwitchCase cases[] = {
        {"launch, on",
         1,
         [](AppDelegate& a) { a.applicationDidFinishLaunching(); },
         {"playBackgroundMusic BGM.mp3 loop=1", kResumeEffects, kResumeMusic},
         1},
        {"launch, off",
         0,
         [](AppDelegate& a) { a.applicationDidFinishLaunching(); },
         {kPauseEffects, kPauseMusic},
         0},
        {"home built, on",
         1,
         [](AppDelegate&) { HelloWorld::create(); },
         {kResumeEffects, kResumeMusic},
         1},
        {"home built, off",
         0,
         [](AppDelegate&) { HelloWorld::create(); },
         {kPauseEffects, kPauseMusic},
         0},
        {"home built, 2 counts as off",
         2,
         [](AppDelegate&) { HelloWorld::create(); },
         {kPauseEffects, kPauseMusic},
         2},
        {"switch twice from on",
         1,
         [](AppDelegate&) {
             // The first call takes MUSIC from 1 to 0 and records the pauses; the second takes it
             // back to 1 and records the resumes.
             sound::toggleSwitch();
             sound::toggleSwitch();
         },
         {kPauseEffects, kPauseMusic, kResumeEffects, kResumeMusic},
         1},
        {"switch from off",
         0,
         [](AppDelegate&) { sound::toggleSwitch(); },
         {kResumeEffects, kResumeMusic},
         1},
        {"switch from 2 turns on",
         2,
         [](AppDelegate&) { sound::toggleSwitch(); },
         {kResumeEffects, kResumeMusic},
         1},
        {"background and foreground, on",
         1,
         [](AppDelegate& a) {
             // Here the music comes before the effects, the reverse of the switch's order, both
             // when pausing and when resuming.
             a.applicationDidEnterBackground();
             a.applicationWillEnterForeground();
         },
         {kPauseMusic, kPauseEffects, kResumeMusic, kResumeEffects},
         1},
        {"background and foreground, off",
         0,
         [](AppDelegate& a) {
             // With the switch off neither call asks the engine for anything, so coming back to
             // the foreground does not resume muted sound.
             a.applicationDidEnterBackground();
             a.applicationWillEnterForeground();
         },
         {},
         0},
    };
    for (const SwitchCase& c : cases) {
        MUSIC = c.music;
        // The cases share one app and one recorder, so the calls of the case before are dropped
        // first.
        services.audio.calls.clear();
        c.act(app);
        EXPECT_EQ(services.audio.calls, c.calls) << c.what;
        EXPECT_EQ(MUSIC, c.musicAfter) << c.what;
    }
}

TEST_F(Sound, EffectsPlayOnlyWhileTheSwitchIsOn) {
    // 2 and -1 are non-zero yet must stay silent, which a plain truth test of MUSIC would get
    // wrong.
    for (int music : {1, 0, 2, -1}) {
        MUSIC = music;
        services.audio.calls.clear();
        for (const char* file : {sound::kClick, sound::kHit, sound::kMiss}) {
            sound::playEffect(file);
        }
        const Calls on{"playEffect Click.mp3 loop=0 pitch=1 pan=0 gain=1",
                       "playEffect Tap_Sound.mp3 loop=0 pitch=1 pan=0 gain=1",
                       "playEffect Wrong_tap.wav loop=0 pitch=1 pan=0 gain=1"};
        EXPECT_EQ(services.audio.calls, music == 1 ? on : Calls{}) << "MUSIC " << music;
    }
}

TEST_F(Sound, WithoutAnAudioEngineTheSwitchStillFlips) {
    // An empty set of services leaves the director without an audio engine, so the calls below
    // must manage without one. MUSIC starts at 1 after the reset, hence 0 after the first switch.
    engine::Director::instance().setServices({});
    sound::playEffect(sound::kClick);
    sound::startMusic();
    sound::toggleSwitch();
    EXPECT_EQ(MUSIC, 0);
    sound::enterBackground();
    sound::toggleSwitch();
    EXPECT_EQ(MUSIC, 1);
    EXPECT_TRUE(services.audio.calls.empty());
}

}  // namespace
