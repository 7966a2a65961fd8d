#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ads/host_bridge.h"
#include "app/host/host_core.h"
#include "engine/art_book.h"
#include "engine/services.h"
#include "platform/files/asset_reader.h"
#include "platform/gles/gles_renderer.h"
#include "platform/phone/phone_services.h"
#include "shell/app_delegate.h"

namespace app {

/// The game as a phone app's GL surface runs it: the host's calls in, translated into the host
/// core, drawn with OpenGL ES on the surface's context. Every call but a refused one runs on the
/// render thread, the thread that launched the game, with the surface's context current there.
/// A call from another thread, before the launch, or while the surface is gone (from the
/// background until the return) is refused with one log line and touches nothing: it is safe
/// from any thread at any time.
class PhoneHost {
  public:
    /// One finger of a touch event: the host's pointer id and where it is, in surface pixels
    /// (origin top-left).
    struct Touch {
        std::int64_t id;
        float x, y;
    };

    /// The host's services, which must outlive the game: its sound, its log (safe from any
    /// thread: refusals are written there from the calling thread) and its static methods.
    PhoneHost(engine::AudioEngine& audio, engine::LogSink& log, ads::HostBridge& bridge);
    PhoneHost(const PhoneHost&) = delete;
    PhoneHost& operator=(const PhoneHost&) = delete;

    /// The app has launched and its surface is `width` x `height` pixels: the game starts on the
    /// calling thread, which becomes the render thread, with the progress file in `filesDir` and
    /// the assets read by `assets`. Once per process.
    void launched(int width, int height, const std::string& filesDir,
                  std::unique_ptr<platform::AssetReader> assets);
    /// The surface now has this size (a later size change; the first comes with the launch): the
    /// game's frame keeps its launch shape, as large as fits.
    void surfaceChanged(int width, int height);
    /// One frame of the display, at `frameTimeNanos` on the host's monotonic clock: the updates
    /// due, then the frame drawn; the host presents it.
    void frame(std::int64_t frameTimeNanos);
    /// Fingers that went down, moved, went up or were cancelled together.
    void touches(TouchPhase phase, const Touch* touches, std::size_t count);
    /// The back key, pressed and released.
    void backKey();
    /// The app goes to the background and its surface goes after this call: the game pauses and
    /// lets go of everything it made on the surface's context while that is still current.
    void background();
    /// The app is back, with a new surface whose context is current (a surface size follows).
    void foreground();

    /// Writes the one line of a call refused before it reached the host (touch arrays that do
    /// not match, say): "phone host: CALL refused: REASON".
    void refuse(const char* call, const char* reason);

  private:
    /// True when `call` may run now; otherwise false after its refusal line.
    bool admit(const char* call, bool needsSurface);
    void setSurfaceSize(int width, int height);

    engine::AudioEngine& audio_;
    engine::LogSink& log_;
    ads::HostBridge& bridge_;
    /// Claimed by the first launch call; `launched_` is set, after `renderThread_`, once the game
    /// runs.
    std::atomic<bool> launching_{false};
    std::atomic<bool> launched_{false};
    std::thread::id renderThread_;

    // Render thread only, from the launch on.
    std::unique_ptr<platform::AssetReader> assets_;
    std::optional<platform::PhoneServices> services_;
    engine::ArtBook art_;
    AppDelegate app_;
    HostCore core_{app_};
    std::unique_ptr<platform::GlesRenderer> renderer_;
    int width_ = 0;
    int height_ = 0;
    bool surfaceGone_ = false;
};

}  // namespace app
