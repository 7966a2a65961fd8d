#include "app/host/hosted_game.h"

#include <memory>
#include <string>
#include <utility>

#include "ads/host_bridge.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/view.h"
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

void HostedGame::launch(engine::Size frame, int level) {
    auto& director = engine::Director::instance();
    director.reset();
    resetGameGlobals();
    engine::Services services;
    services.pictures = &platform_.pictures;
    services.fonts = &platform_.fonts;
    services.particles = &platform_.particles;
    services.audio = &audio_;
    services.settings = &store_;
    services.log = &log_;
    director.setServices(services);
    ads::setHostBridge(&host_);

    // As on a phone: the surface attributes come before the surface, and the platform layer has
    // made the view before launching finishes.
    app_.initSurfaceAttributes();
    director.setView(std::make_unique<engine::View>("laser-tap", frame));
    app_.applicationDidFinishLaunching();

    if (level > 0) {
        director.replaceScene(screens::level(level), screen::kFadeSeconds);
    }
}

}  // namespace app
