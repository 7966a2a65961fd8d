#pragma once

#include <string>

#include "app/host/event_lines.h"
#include "engine/services.h"

namespace app {

/// Prints every audio call as an "audio: " line, keeps the state the dump reports, and passes
/// the call on to the engine that makes the sound (none when headless).
class TracedAudio : public engine::AudioEngine {
  public:
    enum class Music { None, Playing, Paused };

    /// `inner` may be null; when set it must outlive this object.
    TracedAudio(EventLines& out, engine::AudioEngine* inner) : out_(out), inner_(inner) {}

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    /// None until music is first played; pausing or resuming nothing leaves it None.
    Music music() const { return music_; }
    bool effectsPaused() const { return effectsPaused_; }

  private:
    EventLines& out_;
    engine::AudioEngine* inner_;
    Music music_ = Music::None;
    bool effectsPaused_ = false;
};

/// "none", "playing" or "paused".
const char* musicWord(TracedAudio::Music music);

}  // namespace app
