/*
 * Launches the game and follows it into the background and back. Launch settles the view and its
 * design size before the music starts and the home scene runs; the two later callbacks switch the
 * director's animation first, then the sound.
 */
#include "shell/app_delegate.h"

#include <memory>

#include "engine/director.h"
#include "engine/view.h"
#include "shell/design_space.h"
#include "shell/screens.h"
#include "shell/sound.h"

namespace {

/// Frame of the view made when the host has not made one: a 9:16 portrait surface.
constexpr engine::Size kDefaultFrame{576, 1024};

}  // namespace

void AppDelegate::initSurfaceAttributes() {
    engine::Application::setSurfaceAttributes({8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto& director = engine::Director::instance();
    // A view set by the host is kept. From here on there is one, which the
    // setDesignResolutionSize() call below relies on.
    if (!director.view()) {
        director.setView(std::make_unique<engine::View>("My Game", kDefaultFrame));
    }
    director.setDisplayStats(false);
    // The 1.0 matters: 1 / 60 in integers would be 0.
    director.setAnimationInterval(1.0 / 60);
    director.view()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                             engine::ResolutionPolicy::FixedHeight);
    sound::startMusic();
    director.runWithScene(screens::home());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    sound::enterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
    sound::enterForeground();
}
