#pragma once

#include "app/host/event_lines.h"
#include "app/host/hosted_game.h"
#include "app/host/traced_audio.h"
#include "engine/geometry.h"
#include "platform/decode/stb_font_source.h"
#include "platform/decode/stb_picture_source.h"
#include "platform/files/asset_reader.h"
#include "platform/particles/plist_particle_source.h"
#include "platform/web/arriving_picture_source.h"
#include "platform/web/local_storage_store.h"
#include "platform/web/page_files.h"
#include "platform/web/web_audio_engine.h"
#include "shell/app_delegate.h"

namespace app {

/// The game in the page: the browser's pictures, fonts, sound and localStorage under the traced
/// game of HostedGame, whose event lines go to the console. A page shows no advertisements, so
/// that host call is only traced; the back call leaves the page, the nearest a page comes to
/// closing. Pictures may still be on their way (ArrivingPictureSource). One per page.
class WebSession {
  public:
    /// Assets come from `assetsDir` of the page's file system; `frame` is the surface the frame
    /// policy lays the game's frame out on at launch, in pixels.
    WebSession(const char* assetsDir, engine::Size frame, EventLines& out);
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    /// Launches as GameSession::launch does; `level` 1-35 opens that level (0 = none).
    void launch(int level) { game_.launch(frame_, level); }
    /// The canvas is now `surface` pixels (see HostedGame::resize).
    void resize(engine::Size surface) { game_.resize(surface); }
    void drawBands(engine::Renderer& renderer) const { game_.drawBands(renderer); }
    /// Pixels per design unit of the pictures taken.
    int density() const { return game_.art().density(); }

    engine::Application& app() { return game_.app(); }
    /// True while a picture on screen waits for its file: no frame is to be drawn.
    bool waitingForFiles() { return pictures_.waiting(); }
    const TracedAudio& audio() const { return game_.audio(); }
    /// The page's answer to a write handed on to it (see LocalStorageStore::answered).
    void storeAnswered(const std::string& key, const std::string& text, bool kept) {
        store_.answered(key, text, kept);
        game_.storeAnswered();
    }

  private:
    engine::Size frame_;
    platform::FolderAssetReader assets_;
    platform::LoaderPageFiles files_;
    /// Pictures held in memory (the particle files' own).
    platform::StbPictureSource memoryPictures_;
    platform::ArrivingPictureSource pictures_;
    platform::StbFontSource fonts_;
    platform::PlistParticleSource particles_;
    platform::WebAudioEngine sound_;
    platform::LocalStorageStore store_;
    /// Last, so the scenes go before the services they use.
    HostedGame game_;
};

}  // namespace app
