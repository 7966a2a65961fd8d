/*
 * Builds the engine's services from a config, gives the shared director pointers to them at launch
 * and clears those pointers on destruction. They point at members, so the director may use them
 * only while the session lives. Two host calls are answered here: both print a line, and the back
 * button's also sets the quit flag. autoplayLaunchLevel picks the argument for launch, where 0
 * means no jump to a level.
 */
#include "app/game_session.h"

#include <memory>

#include "ads/ad_call_jni.h"
#include "engine/director.h"
#include "engine/view.h"
#include "shell/globals.h"
#include "shell/progress_store.h"
#include "shell/screens.h"

namespace app {

namespace {

constexpr float kLevelFadeSeconds = 0.5f;

}  // namespace

GameSession::GameSession(const Config& config, EventLines& out)
    : frame_(config.frame),
      pictures_(config.assetsDir),
      fonts_(config.assetsDir),
      particles_(config.assetsDir, pictures_),
      audio_(out, config.sound),
      file_(config.dataDir),
      store_(out, file_),
      log_(out, config.warnings) {
    host_.define(AdCall_Jni::kHostActivityClass, "showInterstitial", "()V",
                 [&out] { out.print("host: ", "showInterstitial"); });
    host_.define(AdCall_Jni::kHostActivityClass, "BackButtonClicked", "()V", [this, &out] {
        out.print("host: ", "BackButtonClicked");
        quitRequested_ = true;
    });
}

GameSession::~GameSession() {
    auto& director = engine::Director::instance();
    director.reset();
    // The director outlives the session, so it must not keep pointers to members about to be
    // destroyed.
    director.setServices({});
}

int GameSession::autoplayLaunchLevel(int level) {
    const int stored = level == 1 ? 0 : file_.getIntegerForKey(progress::unlockKey(level), 0);
    // A locked level 7 gives 7, so that launch jumps straight to it; an unlocked one gives 0.
    return progress::isUnlocked(level, stored) ? 0 : level;
}

void GameSession::launch(int level) {
    auto& director = engine::Director::instance();
    director.reset();
    resetGameGlobals();
    engine::Services services;
    services.pictures = &pictures_;
    services.fonts = &fonts_;
    services.particles = &particles_;
    services.audio = &audio_;
    services.settings = &store_;
    services.log = &log_;
    services.host = &host_;
    director.setServices(services);

    // As on a phone: the surface attributes come before the surface, and the platform layer has
    // made the view before launching finishes.
    app_.initSurfaceAttributes();
    director.setView(std::make_unique<engine::View>("laser-tap", frame_));
    app_.applicationDidFinishLaunching();

    if (level > 0) {
        IMG_CHANGE = level;
        director.replaceScene(screens::level(level), kLevelFadeSeconds);
    }
}

}  // namespace app
