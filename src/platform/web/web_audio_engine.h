#pragma once

#include <string>

#include "engine/services.h"

namespace platform {

/// Music and effects through the page's Web Audio glue (Module.webAudio: page/web_audio.js, or
/// from the game's worker its calls passed on to it), the files named by their path under
/// `assetsDir`. Sound files are decoded in the background: a sound
/// asked for before its file is decoded starts as soon as it is, from its beginning; a missing or
/// undecodable file stays silent, with one console line.
class WebAudioEngine : public engine::AudioEngine {
  public:
    explicit WebAudioEngine(std::string assetsDir);

    /// Replaces the current music.
    void playBackgroundMusic(const std::string& file, bool loop) override;
    /// Resuming continues where the music was paused.
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    /// `pitch` is the playback rate, `pan` -1 (left) .. 1 (right), `gain` 0..1.
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

  private:
    std::string assetsDir_;
};

}  // namespace platform
