#pragma once

#include <cstdio>
#include <functional>

#include "app/host/event_lines.h"
#include "app/host/event_log.h"
#include "app/host/traced_audio.h"
#include "app/host/traced_store.h"
#include "engine/geometry.h"
#include "engine/services.h"
#include "platform/host/desktop_host_bridge.h"
#include "shell/app_delegate.h"

namespace app {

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
    /// named "laser-tap" of `frame` pixels, launch finished; then, for `level` 1-35, that level
    /// under the usual fade as the level select screen opens it (0 = none).
    void launch(engine::Size frame, int level);

    AppDelegate& app() { return app_; }
    const TracedAudio& audio() const { return audio_; }

  private:
    Platform platform_;
    TracedAudio audio_;
    TracedStore store_;
    EventLog log_;
    platform::DesktopHostBridge host_;
    AppDelegate app_;
};

}  // namespace app
