#include "app/host/hosted_game.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "ads/host_bridge.h"
#include "app/host/frame_bands.h"
#include "app/host/frame_policy.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/view.h"
#include "platform/files/bounded_file.h"
#include "shell/globals.h"
#include "shell/screen_nodes.h"
#include "shell/screens.h"

namespace app {

HostedGame::HostedGame(const Platform& platform, EventLines& out, std::FILE* warnings,
                       std::function<void()> onBackButton)
    : platform_(platform),
      audio_(out, platform.sound),
      store_(out, platform.store),
      log_(out, warnings),
      host_([&out] { out.print("host: ", ads::kFullScreenAdMethod); },
            [&out, onBack = std::move(onBackButton)] {
                out.print("host: ", ads::kBackButtonMethod);
                if (onBack) {
                    onBack();
                }
            }) {}

HostedGame::~HostedGame() {
    auto& director = engine::Director::instance();
    director.reset();
    director.setServices({});
    ads::setHostBridge(nullptr);
}

bool HostedGame::saveBeforeExit() {
    if (store_.saveUnsaved()) {
        return true;
    }
    std::string keys;
    for (const std::string& key : store_.unsavedKeys()) {
        keys += (keys.empty() ? "" : ", ") + key;
    }
    engine::warn("progress not saved: %s; it is lost when the game ends (the lines above say why)",
                 keys.c_str());
    return false;
}

namespace {

/// Longest art book read; the real one is a few kilobytes.
constexpr std::size_t kMaxArtBookBytes = 1 << 20;

/// The art book of `assetsDir`; an empty one when there is none (every picture as named, at 1x,
/// stretched), and after a warning when it is broken or not a regular file.
engine::ArtBook readArtBook(const std::string& assetsDir) {
    const std::string path = assetsDir + "/art.txt";
    if (assetsDir.empty()) {
        return {};
    }
    // Only a regular file is read: a pipe in its place is refused, not waited on.
    const platform::BoundedRead read = platform::readBoundedFile(path, kMaxArtBookBytes);
    if (read.status == platform::BoundedRead::Status::Missing) {
        return {};
    }
    std::string error = read.ok() ? "" : "cannot be read: " + read.problem;
    engine::ArtBook book =
        error.empty() ? engine::ArtBook::parse(read.bytes, error) : engine::ArtBook{};
    if (!error.empty()) {
        engine::warn("art book \"%s\" %s; pictures are drawn at 1x, stretched", path.c_str(),
                     error.c_str());
    }
    return book;
}

}  // namespace

void HostedGame::launch(engine::Size surface, int level, Framing framing) {
    auto& director = engine::Director::instance();
    director.reset();
    resetGameGlobals();
    surface_ = surface;
    const SurfaceRect frame = framing == Framing::Policy
                                  ? launchFrame(surface)
                                  : SurfaceRect{0, 0, surface.width, surface.height};
    art_ = readArtBook(platform_.assetsDir);
    art_.chooseDensity(texelsPerUnit({frame.width, frame.height}));
    platform_.pictures.useArt(&art_);
    engine::Services services;
    services.pictures = &platform_.pictures;
    services.fonts = &platform_.fonts;
    services.particles = &platform_.particles;
    services.audio = &audio_;
    services.settings = &store_;
    services.log = &log_;
    services.art = &art_;
    director.setServices(services);
    ads::setHostBridge(&host_);

    // As on a phone: the surface attributes come before the surface, and the platform layer has
    // made the view before launching finishes.
    app_.initSurfaceAttributes();
    auto view =
        std::make_unique<engine::View>("laser-tap", engine::Size{frame.width, frame.height});
    view->setPlacement({frame.x, frame.y}, 1);
    director.setView(std::move(view));
    app_.applicationDidFinishLaunching();

    if (level > 0) {
        director.replaceScene(screens::level(level), screen::kFadeSeconds);
    }
}

void HostedGame::resize(engine::Size surface) {
    surface_ = surface;
    engine::View* view = engine::Director::instance().view();
    if (view == nullptr) {
        return;
    }
    const SurfaceRect placed = placeFrame(view->frameSize(), surface);
    view->setPlacement({placed.x, placed.y}, placed.width / view->frameSize().width);
}

void HostedGame::drawBands(engine::Renderer& renderer) const {
    const engine::View* view = engine::Director::instance().view();
    // Most frames fill their surface: the background's edge colours are not looked up then.
    if (view != nullptr && !frameCoversSurface(surface_, view->frameOnSurface())) {
        drawFrameBands(renderer, surface_, view->frameOnSurface(), runningBackgroundEdges());
    }
}

}  // namespace app
