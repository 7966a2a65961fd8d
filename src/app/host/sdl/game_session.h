#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "app/host/event_lines.h"
#include "app/host/event_log.h"
#include "app/host/hosted_game.h"
#include "app/host/traced_audio.h"
#include "engine/geometry.h"
#include "platform/particles/plist_particle_source.h"
#include "platform/sdl/sdl_font_source.h"
#include "platform/sdl/sdl_picture_source.h"
#include "platform/store/file_settings_store.h"
#include "shell/app_delegate.h"

namespace app {

/// The game as the desktop hosts run it: SDL pictures and fonts, the particle files and the
/// progress file under the traced game of HostedGame. One per process at a time.
class GameSession {
  public:
    struct Config {
        std::string assetsDir;
        std::filesystem::path dataDir;
        /// The view's surface in pixels.
        engine::Size frame;
        /// Makes the sound; null for silence. Must outlive the session.
        engine::AudioEngine* sound = nullptr;
        /// Where warnings go besides the event stream; null for nowhere else.
        std::FILE* warnings = nullptr;
        /// How pictures are decoded: when first drawn (one off the frame never is), and those
        /// asked for ahead at once on their thread; a headless run decodes them only when drawn.
        platform::PictureDecoder pictures = platform::decodeSdlPictureWhenDrawn;
        platform::PictureDecoder picturesAhead = platform::decodeSdlPictureNow;
        /// How the game's frame lies on the surface.
        Framing framing = Framing::Policy;
    };

    GameSession(const Config& config, EventLines& out);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Surface attributes, the view named "laser-tap", launch finished; then, for `level` 1-35,
    /// that level under the usual fade as the level select screen opens it (0 = none).
    void launch(int level) { game_.launch(frame_, level, framing_); }
    /// The surface is now `surface` pixels (see HostedGame::resize).
    void resize(engine::Size surface) { game_.resize(surface); }
    void drawBands(engine::Renderer& renderer) const { game_.drawBands(renderer); }

    /// The level to launch with for autoplay from `level`: 0 when the player can reach it through
    /// the level select screen (it is unlocked), else `level` itself.
    int autoplayLaunchLevel(int level);

    /// The unlock keys that hold a value in the data directory's progress.
    std::map<std::string, int> storedUnlocks();

    engine::Application& app() { return game_.app(); }
    /// See HostedGame::saveBeforeExit.
    bool saveBeforeExit() { return game_.saveBeforeExit(); }
    const TracedAudio& audio() const { return game_.audio(); }
    platform::SdlFontSource& fonts() { return fonts_; }
    /// True once the game has called the host's "BackButtonClicked".
    bool quitRequested() const { return quitRequested_; }

  private:
    engine::Size frame_;
    Framing framing_;
    /// First, so the services' lines before the launch reach the event stream.
    StartLog startLog_;
    platform::SdlPictureSource pictures_;
    platform::SdlFontSource fonts_;
    platform::PlistParticleSource particles_;
    platform::FileSettingsStore file_;
    bool quitRequested_ = false;
    /// Last, so the scenes go before the services they use.
    HostedGame game_;
};

}  // namespace app
