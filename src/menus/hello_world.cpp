/*
 * Builds the home screen and turns touches into screen changes. Set-up derives the scale factors
 * first, then places the title and buttons outside the design space and glides them in while
 * endless scaling runs on the title and play button. A finger that is down only drives the pressed
 * looks; the point where it lifts decides what was tapped. The play button leads to level select,
 * and the sound button swaps its picture and flips the switch that MUSIC reflects.
 */
#include "menus/hello_world.h"

#include "ads/ad_call_jni.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "shell/globals.h"
#include "shell/screen_nodes.h"
#include "shell/screens.h"
#include "shell/sound.h"

namespace {

constexpr float kIntroSeconds = 1.0f;
constexpr int kParticlesZ = 1;
constexpr int kPlayZ = 2;
constexpr int kSoundZ = 99;
constexpr const char* kSoundOn = "sound_on.png";
constexpr const char* kSoundOff = "sound_off.png";

/// Glides `node` to `target` with the back-in-out curve.
void glideTo(engine::Node* node, engine::Vec2 target) {
    if (node) {
        node->runAction(
            engine::EaseBackInOut::create(engine::MoveTo::create(kIntroSeconds, target)));
    }
}

/// Forever: scale to (0.9, 0.9) of the design scale and back, `half` seconds each way.
void breathe(engine::Node* node, const screen::DesignScale& scale, float half) {
    // The factors multiply the design scale rather than replace it, so the node keeps its stretch
    // on screens of another shape.
    if (node) {
        node->runAction(engine::RepeatForever::create(
            engine::makeSequence(scale.scaleTo(half, 0.9f, 0.9f), scale.scaleTo(half, 1, 1))));
    }
}

}  // namespace

std::unique_ptr<HelloWorld> HelloWorld::create() {
    return engine::createLayer<HelloWorld>();
}

std::unique_ptr<engine::Scene> HelloWorld::createScene() {
    return engine::createSceneWith<HelloWorld>();
}

HelloWorld::~HelloWorld() = default;

bool HelloWorld::init() {
    listenForKeys();

    visibleSize = engine::Director::instance().visibleSize();
    scaleX = visibleSize.width / kDesignWidth;
    scaleY = visibleSize.height / kDesignHeight;
    const screen::DesignScale scale{scaleX, scaleY};

    background =
        screen::addSprite(*this, "main_bg.png", "background", scale.at(384, 512), scale, 0);

    // Starts at y 1618, outside the 1024 high design space, and glides 1000 units to 618.
    title = screen::addSprite(*this, "Title.png", "title", scale.at(384, 1618), scale, 0);
    glideTo(title, scale.at(384, 618));
    breathe(title, scale, 2.0f);
    if (title) {
        // Runs beside the glide and the breathing because each changes a different property:
        // rotation, position and scale. The first swing goes from 0 to 2, later ones between -2
        // and 2.
        title->runAction(engine::RepeatForever::create(engine::makeSequence(
            engine::RotateTo::create(0.5f, 2), engine::RotateTo::create(0.5f, -2))));
    }

    auto particles = engine::ParticleSystem::create("star_color_bg.plist");
    if (particles) {
        particles->setName("titleParticles");
        particles->setPosition(scale.at(384, 512));
    }
    addChild(std::move(particles), kParticlesZ);

    playButton =
        screen::addSprite(*this, "play.png", "playButton", scale.at(384, -838), scale, kPlayZ);
    glideTo(playButton, scale.at(384, 200));
    breathe(playButton, scale, 1.0f);

    soundButton = screen::addSprite(*this, MUSIC == 1 ? kSoundOn : kSoundOff, "soundButton",
                                    scale.at(70, -930), scale, kSoundZ);
    sound::applySwitch();
    glideTo(soundButton, scale.at(70, 70));

    pressedLooks_.add(playButton);
    pressedLooks_.add(soundButton);
    // Attached last, once the buttons exist and their pressed looks are registered.
    listenForTouches();
    return true;
}

bool HelloWorld::onTouchBegan(const engine::Touch& touch) {
    pressedLooks_.touchAt(convertToNodeSpace(touch.location));
    return true;
}

void HelloWorld::onTouchMoved(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    pressedLooks_.touchAt(touchPoint);
}

void HelloWorld::onTouchCancelled(const engine::Touch& /*touch*/) {
    pressedLooks_.release();
}

void HelloWorld::onTouchEnded(const engine::Touch& touch) {
    // Comes before the hit tests so that the pressed look ends wherever the finger lifts, on a
    // button or not.
    pressedLooks_.release();
    touchPoint = convertToNodeSpace(touch.location);
    engine::log("x==>%f,y==>%f", static_cast<double>(touchPoint.x),
                static_cast<double>(touchPoint.y));

    // Where the touch began does not matter: a finger that slides onto the button and lifts there
    // counts as a tap.
    if (playButton && playButton->boundingBox().containsPoint(touchPoint)) {
        sound::playEffect(sound::kClick);
        const screen::DesignScale scale{scaleX, scaleY};
        playButton->runAction(
            engine::makeSequence(scale.scaleTo(0.2f, 0.8f, 0.8f), scale.scaleTo(0.2f, 1, 1)));
        screen::replaceWith(screens::levelSelect());
    }
    if (soundButton && soundButton->boundingBox().containsPoint(touchPoint)) {
        SoundBtnClicked();
    }
}

void HelloWorld::onKeyReleased(int keyCode) {
    if (keyCode == engine::kKeyBack) {
        AdCall_Jni::BackButtonClicked();
    }
}

void HelloWorld::SoundBtnClicked() {
    if (soundButton) {
        // The picture is chosen before the switch flips, so it shows the state about to apply:
        // MUSIC at 1 means sound is on now, hence the off picture. Flipping first would leave the
        // picture showing the opposite state.
        soundButton->setTexture(MUSIC == 1 ? kSoundOff : kSoundOn);
    }
    sound::toggleSwitch();
}
