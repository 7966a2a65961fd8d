#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "app/host/event_lines.h"
#include "app/host/event_log.h"
#include "app/host/traced_audio.h"
#include "app/host/traced_store.h"
#include "engine/art_book.h"
#include "engine/geometry.h"
#include "engine/services.h"
#include "platform/host/desktop_host_bridge.h"
#include "shell/app_delegate.h"

namespace app {

/// The exit status of a run that ends with progress it could not save.
inline constexpr int kUnsavedExitStatus = 3;

/// The game's application object as the hosts call it: going to the background also saves what
/// the store could not save before, since the process may not come back.
class SavingApplication : public engine::Application {
  public:
    /// Both must outlive this object.
    SavingApplication(engine::Application& game, engine::SettingsStore& store)
        : game_(game), store_(store) {}

    void initSurfaceAttributes() override { game_.initSurfaceAttributes(); }
    bool applicationDidFinishLaunching() override { return game_.applicationDidFinishLaunching(); }
    void applicationDidEnterBackground() override {
        game_.applicationDidEnterBackground();
        store_.saveUnsaved();
    }
    void applicationWillEnterForeground() override { game_.applicationWillEnterForeground(); }

  private:
    engine::Application& game_;
    engine::SettingsStore& store_;
};

/// How a launch lays the game's frame on its surface.
enum class Framing {
    /// The frame policy's: a screen of another shape shows the frame whole, with bands.
    Policy,
    /// The whole surface is the frame, whatever its shape: the headless runner's drawing surface
    /// is the screen its scripts and recordings name, so a script's --window gives the visible
    /// size the design resolution makes of it.
    WholeSurface,
};

/// The game as every host runs it, on the host's own pictures, fonts, particle files, sound and
/// settings store: audio, store, log and host calls traced to the event stream, the application
/// object, and the launch as a phone does it. One per process at a time; it owns the scene
/// runner's state while it lives.
class HostedGame {
  public:
    /// The host's services; all must outlive the game. `sound` may be null for silence.
    struct Platform {
        engine::PictureSource& pictures;
        engine::FontSource& fonts;
        engine::ParticleSource& particles;
        engine::AudioEngine* sound;
        engine::SettingsStore& store;
        /// Where the art book ("art.txt") is read; none: every picture at 1x, stretched.
        std::string assetsDir = {};
    };

    /// Warnings go to `warnings` too when it is set. `onBackButton` runs after the traced
    /// "BackButtonClicked" host call.
    HostedGame(const Platform& platform, EventLines& out, std::FILE* warnings,
               std::function<void()> onBackButton);
    /// Drops the scenes and the view before the services go.
    ~HostedGame();
    HostedGame(const HostedGame&) = delete;
    HostedGame& operator=(const HostedGame&) = delete;

    /// On a fresh scene runner and fresh globals: the services, the surface attributes, the view
    /// named "laser-tap" on the frame `framing` gives `surface` (pixels), the art taken
    /// at the density that frame needs, launch finished; then, for `level` 1-35, that level
    /// under the usual fade as the level select screen opens it (0 = none).
    void launch(engine::Size surface, int level, Framing framing = Framing::Policy);
    /// The surface has become `surface` pixels: the frame keeps its shape, as large as fits.
    void resize(engine::Size surface);
    /// Fills the surface around the frame with the running screen's background colours.
    void drawBands(engine::Renderer& renderer) const;
    const engine::ArtBook& art() const { return art_; }

    engine::Application& app() { return app_; }

    /// Before the host ends: saves what the store could not save before. When something is still
    /// unsaved, logs one line naming it and returns false (the host then tells the player, or
    /// ends a headless run with kUnsavedExitStatus).
    bool saveBeforeExit();
    /// The store heard how writes it had handed on went: they are announced now.
    void storeAnswered() { store_.announce(); }
    const TracedAudio& audio() const { return audio_; }

  private:
    Platform platform_;
    TracedAudio audio_;
    TracedStore store_;
    EventLog log_;
    platform::DesktopHostBridge host_;
    AppDelegate game_;
    SavingApplication app_{game_, store_};
    engine::ArtBook art_;
    engine::Size surface_;
};

}  // namespace app
