#pragma once

#include <set>
#include <string>

#include "engine/services.h"
#include "platform/jni/jni_host_methods.h"

namespace platform {

/// The audio engine of a phone: each operation is a static method of the host's audio class
/// (the build setting LASERTAP_HOST_AUDIO_CLASS), named as the operation, which plays the asset
/// files by name:
///
///     static void playBackgroundMusic(String file, boolean loop)
///     static void pauseBackgroundMusic()       static void resumeBackgroundMusic()
///     static int playEffect(String file, boolean loop, float pitch, float pan, float gain)
///     static void pauseAllEffects()            static void resumeAllEffects()
///
/// A method the class lacks is silence, logged once; an exception one throws is logged in one
/// line and cleared. Called on the game thread.
class JniAudio final : public engine::AudioEngine {
  public:
    /// Both must outlive the audio engine.
    JniAudio(JniHostMethods& methods, const char* classPath);

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

  private:
    /// Looks `method` up; false, after one line the first time, when the class lacks it.
    bool find(StaticMethodInfo& info, const char* method, const char* signature);
    void callVoid(const char* method);

    JniHostMethods& methods_;
    const char* classPath_;
    std::set<std::string> missing_;
};

}  // namespace platform
