/*
 * Sends sounds and pauses to the audio engine, with MUSIC deciding which calls go through. The
 * engine is looked up on each call, and null means the call has no audible effect.
 */
#include "shell/sound.h"

#include "engine/director.h"
#include "shell/globals.h"

namespace sound {

namespace {

engine::AudioEngine* audio() {
    return engine::Director::instance().services().audio;
}

bool isOn() {
    return MUSIC == 1;
}

void pauseAll(engine::AudioEngine& engine) {
    engine.pauseAllEffects();
    engine.pauseBackgroundMusic();
}

void resumeAll(engine::AudioEngine& engine) {
    engine.resumeAllEffects();
    engine.resumeBackgroundMusic();
}

}  // namespace

void playEffect(const char* file) {
    if (auto* engine = audio(); engine && isOn()) {
        engine->playEffect(file, false, 1.0f, 0.0f, 1.0f);
    }
}

void startMusic() {
    if (auto* engine = audio(); engine && isOn()) {
        engine->playBackgroundMusic(kMusic, true);
    }
}

void applySwitch() {
    auto* engine = audio();
    if (!engine) {
        return;
    }
    if (isOn()) {
        resumeAll(*engine);
    } else {
        pauseAll(*engine);
    }
}

// MUSIC changes first because applySwitch reads it. Any value other than 1 counts as off, so 0 and
// 5 both become 1.
void toggleSwitch() {
    MUSIC = isOn() ? 0 : 1;
    applySwitch();
}

// Music first, then effects: the reverse of the switch's order.
void enterBackground() {
    if (auto* engine = audio(); engine && isOn()) {
        engine->pauseBackgroundMusic();
        engine->pauseAllEffects();
    }
}

// With the switch off nothing resumes, so coming back to the game keeps the player's silence.
void enterForeground() {
    if (auto* engine = audio(); engine && isOn()) {
        engine->resumeBackgroundMusic();
        engine->resumeAllEffects();
    }
}

}  // namespace sound
