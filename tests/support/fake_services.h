#pragma once

// Recording stand-ins for the engine's services, and a fixture that gives every test a fresh
// scene runner on a 576 x 1024 (9:16) or 768 x 1024 (3:4) frame.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/host_bridge.h"
#include "engine/director.h"
#include "engine/particle_config.h"
#include "engine/services.h"

namespace testing_support {

/// Pictures of a chosen size (100 x 100 unless set); files listed in `missing` fail.
class FakePictures : public engine::PictureSource {
  public:
    std::map<std::string, engine::Size> sizes;
    std::vector<std::string> missing;
    engine::PicturePtr picture(const std::string& file) override;
    engine::PicturePtr pictureFromMemory(const std::string& key,
                                         const std::vector<unsigned char>& bytes) override;
};

/// Text pictures 20 units wide per character and `size` high.
class FakeFonts : public engine::FontSource {
  public:
    std::vector<std::string> missing;
    int renderCount = 0;
    engine::FontPtr font(const std::string& file, int size) override;
    engine::PicturePtr renderText(const engine::Font& font, const std::string& text,
                                  engine::Color3B color) override;
};

/// Records every audio call as one line in the runner's format, e.g.
/// "playEffect Click.mp3 loop=0 pitch=1 pan=0 gain=1".
class RecordingAudio : public engine::AudioEngine {
  public:
    std::vector<std::string> calls;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
};

class MemoryStore : public engine::SettingsStore {
  public:
    std::map<std::string, int> values;
    std::vector<std::string> writes;  // "KEY VALUE"
    int getIntegerForKey(const std::string& key, int defaultValue) override;
    void setIntegerForKey(const std::string& key, int value) override;
};

class RecordingLog : public engine::LogSink {
  public:
    std::vector<std::string> lines;
    void write(std::string_view line) override { lines.emplace_back(line); }
};

/// Records each host call by the host's name for it ("showInterstitial", "BackButtonClicked").
class RecordingHost : public ads::HostBridge {
  public:
    std::vector<std::string> calls;
    void showFullScreenAd() override { calls.emplace_back(ads::kFullScreenAdMethod); }
    void backButtonClicked() override { calls.emplace_back(ads::kBackButtonMethod); }
};

/// Particle descriptions that always load (an empty emitter), unless listed in `missing`.
class FakeParticles : public engine::ParticleSource {
  public:
    std::vector<std::string> missing;
    std::shared_ptr<const engine::ParticleConfig> particles(const std::string& file) override;
};

/// All fakes, installed into the scene runner (the host as the game's host bridge); the runner is
/// reset before and after.
class FakeServices {
  public:
    FakePictures pictures;
    FakeFonts fonts;
    FakeParticles particles;
    RecordingAudio audio;
    MemoryStore store;
    RecordingLog log;
    RecordingHost host;

    /// Resets the runner, installs the fakes and a view of `frameWidth` x `frameHeight` pixels
    /// with the 768 x 1024 fixed-height design resolution.
    explicit FakeServices(float frameWidth = 576, float frameHeight = 1024);
    ~FakeServices();
    engine::Services services();

    /// Runs `frames` updates of 1/60 s.
    static void runFrames(int frames);
    /// Runs round(seconds * 60) updates of 1/60 s.
    static void runSeconds(double seconds);
};

}  // namespace testing_support
