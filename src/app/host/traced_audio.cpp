/*
 * Each call is handled in the same order: print the line, update the small playback state, then
 * hand the call to the inner engine if there is one. The trace and the state therefore come out
 * the same with or without sound. The state follows the calls made and hears nothing back from the
 * engine, so a track that ends by itself still counts as playing.
 */
#include "app/host/traced_audio.h"

#include "app/host/float_text.h"

namespace app {

namespace {

constexpr std::string_view kPrefix = "audio: ";

const char* flag(bool on) {
    return on ? "1" : "0";
}

}  // namespace

void TracedAudio::playBackgroundMusic(const std::string& file, bool loop) {
    out_.print(kPrefix, "playBackgroundMusic " + file + " loop=" + flag(loop));
    music_ = Music::Playing;
    if (inner_) {
        inner_->playBackgroundMusic(file, loop);
    }
}

void TracedAudio::pauseBackgroundMusic() {
    out_.print(kPrefix, "pauseBackgroundMusic");
    if (music_ != Music::None) {
        music_ = Music::Paused;
    }
    if (inner_) {
        inner_->pauseBackgroundMusic();
    }
}

void TracedAudio::resumeBackgroundMusic() {
    out_.print(kPrefix, "resumeBackgroundMusic");
    if (music_ != Music::None) {
        music_ = Music::Playing;
    }
    if (inner_) {
        inner_->resumeBackgroundMusic();
    }
}

unsigned TracedAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    out_.print(kPrefix, "playEffect " + file + " loop=" + flag(loop) +
                            " pitch=" + floatText(pitch) + " pan=" + floatText(pan) +
                            " gain=" + floatText(gain));
    // Without an engine each effect gets 0, so the result cannot tell one effect from another.
    return inner_ ? inner_->playEffect(file, loop, pitch, pan, gain) : 0;
}

void TracedAudio::pauseAllEffects() {
    out_.print(kPrefix, "pauseAllEffects");
    effectsPaused_ = true;
    if (inner_) {
        inner_->pauseAllEffects();
    }
}

void TracedAudio::resumeAllEffects() {
    out_.print(kPrefix, "resumeAllEffects");
    effectsPaused_ = false;
    if (inner_) {
        inner_->resumeAllEffects();
    }
}

const char* musicWord(TracedAudio::Music music) {
    switch (music) {
        case TracedAudio::Music::Playing:
            return "playing";
        case TracedAudio::Music::Paused:
            return "paused";
        case TracedAudio::Music::None:
            break;
    }
    // None ends up here, and so would a value outside the enum, so each path returns a valid
    // string. With no default label, a compiler can warn when a new enumerator is left out.
    return "none";
}

}  // namespace app
