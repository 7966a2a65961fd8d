#pragma once

#include <SDL_mixer.h>

#include <string>
#include <unordered_map>

#include "engine/services.h"

namespace platform {

/// Music and effects from the assets directory through SDL's mixer. Until `open` succeeds every
/// call is a silent no-op. Pitch is not supported: effects always play at their own pitch.
class SdlAudioEngine : public engine::AudioEngine {
  public:
    explicit SdlAudioEngine(std::string assetsDir);
    /// Stops everything and closes the device.
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    /// Opens the audio device (44100 Hz stereo) and starts the music asked for before; false
    /// after one log line when there is none.
    bool open();

    /// Replaces the current music; a missing or unplayable file is logged and silent. Before the
    /// device is open the request is kept for it.
    void playBackgroundMusic(const std::string& file, bool loop) override;
    /// Resuming continues where the music was paused.
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    /// `gain` 0..1, `pan` -1 (left) .. 1 (right); returns the mixer channel + 1, 0 when silent.
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

  private:
    void startMusic(const std::string& file, bool loop);
    /// Loaded once; null (logged once) when the file cannot be played.
    Mix_Chunk* chunk(const std::string& file);

    std::string assetsDir_;
    bool audioSubsystem_ = false;
    bool open_ = false;
    bool pitchNoted_ = false;
    Mix_Music* music_ = nullptr;
    /// The music asked for before the device was open, and whether it was paused since.
    std::string pendingMusic_;
    bool pendingLoop_ = false;
    bool pendingPaused_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace platform
