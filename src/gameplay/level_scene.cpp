#include "gameplay/level_scene.h"

#include <string>

#include "ads/ad_call_jni.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"
#include "menus/hello_world.h"
#include "menus/level_screen.h"
#include "shell/globals.h"
#include "shell/progress_store.h"
#include "shell/sound.h"

namespace {

constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1024;
constexpr int kLaneX = 384;
/// Where boxes wait before their first release, far outside the screen.
constexpr engine::Vec2 kParked{5000, 5000};
constexpr engine::Vec2 kCentre{384, 512};
constexpr int kBoxZ = 5;
constexpr int kLineZ = 100;
constexpr int kPopupBackgroundZ = 189;
constexpr int kPopupTitleZ = 191;
constexpr int kPopupMenuZ = 192;
constexpr float kShotSeconds = 0.1f;
constexpr float kEndDelay = 0.1f;
constexpr float kDropInSeconds = 0.5f;
constexpr float kFadeSeconds = 0.5f;
constexpr float kPopupTitleStartY = 1536;
constexpr float kPopupButtonStartY = 1444;
constexpr const char* kFont = "arial.ttf";
constexpr int kFontSize = 50;

void show(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}

void replaceWith(std::unique_ptr<engine::Scene> scene) {
    engine::Director::instance().replaceScene(std::move(scene), kFadeSeconds);
}

}  // namespace

/// One button of an end-of-level popup: it drops from (x, kPopupButtonStartY) to (x, targetY).
struct LevelScene::PopupButton {
    const char* picture;
    const char* name;
    engine::MenuItemImage* LevelScene::*field;
    void (LevelScene::*callback)(engine::Node*);
    float x;
    float targetY;
};

LevelScene::~LevelScene() = default;

bool LevelScene::init() {
    isStarted = false;
    isFiring = 0;

    auto& dispatcher = engine::Director::instance().eventDispatcher();
    auto keys = std::make_unique<engine::KeyboardListener>();
    keys->onKeyReleased = [this](int keyCode) { onKeyReleased(keyCode); };
    dispatcher.addKeyboardListener(std::move(keys), this);

    row_ = findRow(group_.rows, IMG_CHANGE);
    nextBox = 0;
    laneX = kLaneX;
    if (row_) {
        laneX = row_->laneX;
        startY = row_->startY;
        endY = row_->endY;
        releaseInterval = row_->releaseInterval;
        fallDuration = row_->fallDuration;
    }
    boxHit.fill(0);

    auto touches = std::make_unique<engine::TouchListener>();
    touches->swallowTouches = false;
    touches->onTouchBegan = [this](const engine::Touch& touch) { return onTouchBegan(touch); };
    touches->onTouchMoved = [this](const engine::Touch& touch) { onTouchMoved(touch); };
    touches->onTouchEnded = [this](const engine::Touch& touch) { onTouchEnded(touch); };
    touches->onTouchCancelled = [this](const engine::Touch& touch) { onTouchCancelled(touch); };
    dispatcher.addTouchListener(std::move(touches), this);

    visibleSize = engine::Director::instance().visibleSize();
    scaleX = visibleSize.width / kDesignWidth;
    scaleY = visibleSize.height / kDesignHeight;

    background = addSprite("L1_bg.png", "background", kCentre, 0);
    tapToPlay = addSprite("tap_to_play.png", "tapToPlay", kCentre, kLineZ);
    idleLine = addSprite("Line.png", "idleLine", kCentre, kLineZ);
    laserBeam = addSprite("LesserLight.png", "laserBeam", kCentre, kLineZ);
    show(laserBeam, false);
    hitLine = addSprite("Line.png", "hitLine", kCentre, kLineZ);
    show(hitLine, false);
    emitterLeft = addSprite("LineLeft.png", "emitterLeft", {25, 510}, kLineZ);
    emitterRight = addSprite("LineRight.png", "emitterRight", {744, 510}, kLineZ);

    const int total = row_ ? row_->boxTotal : 0;
    for (int k = 1; k <= total; ++k) {
        const std::string name = "boxes[" + std::to_string(k) + "]";
        boxes[k] = addSprite(row_->createPicture, name.c_str(), kParked, kBoxZ);
    }
    hitCount = 0;
    boxTotal = total;

    levelCaption = addLabel("Level  ", "levelCaption", {95, 45});
    levelNumberLabel = addLabel("0", "levelNumberLabel", {200, 45});
    if (levelNumberLabel) {
        levelNumberLabel->setString(std::to_string(IMG_CHANGE));
    }
    hitCountLabel = addLabel("0", "hitCountLabel", {650, 45});
    slashLabel = addLabel("/", "slashLabel", {690, 45});
    boxTotalLabel = addLabel("0", "boxTotalLabel", {725, 45});
    if (boxTotalLabel) {
        boxTotalLabel->setString(std::to_string(boxTotal));
    }

    engine::log("Level is... : %d", IMG_CHANGE);
    return true;
}

std::vector<engine::Field> LevelScene::fields() const {
    std::vector<int> flags(boxHit.begin() + 1, boxHit.begin() + 1 + boxTotal);
    return {
        {"isStarted", isStarted},
        {"isFiring", isFiring},
        {"nextBox", nextBox},
        {"hitCount", hitCount},
        {"boxTotal", boxTotal},
        {"boxHit", std::move(flags)},
        {"startY", startY},
        {"endY", endY},
        {"releaseInterval", static_cast<double>(releaseInterval)},
        {"fallDuration", static_cast<double>(fallDuration)},
    };
}

engine::Vec2 LevelScene::toScreen(float x, float y) const {
    return {x * scaleX, y * scaleY};
}

engine::Sprite* LevelScene::addSprite(const char* picture, const char* name, engine::Vec2 design,
                                      int z) {
    auto sprite = engine::Sprite::create(picture);
    if (!sprite) {
        return nullptr;
    }
    sprite->setName(name);
    sprite->setPosition(toScreen(design.x, design.y));
    sprite->setScale(scaleX, scaleY);
    return addChild(std::move(sprite), z);
}

engine::Label* LevelScene::addLabel(const char* text, const char* name, engine::Vec2 design) {
    auto label = engine::Label::createWithTTF(text, kFont, kFontSize);
    if (!label) {
        return nullptr;
    }
    label->setName(name);
    label->setTextColor({0, 0, 0});
    label->setPosition(toScreen(design.x, design.y));
    label->setScale(scaleX, scaleY);
    return addChild(std::move(label), 0);
}

void LevelScene::L1_Move(float /*dt*/) {
    isStarted = true;
    if (!row_ || boxTotal == 0) {
        return;
    }
    const int k = nextBox + 1;
    engine::Sprite* box = boxes[k];
    if (boxHit[k] == 0 && box) {
        const LaneOffset offset = row_->laneOffset(k);
        box->setTexture(row_->releasePicture(k));
        box->setPosition(
            toScreen(static_cast<float>(laneX + offset.start), static_cast<float>(startY)));
        // Any earlier move still running on the box ends at its own time.
        box->runAction(engine::makeSequence(engine::MoveTo::create(
            fallDuration,
            toScreen(static_cast<float>(laneX + offset.end), static_cast<float>(endY)))));
    }
    nextBox = nextBox + 1 == boxTotal ? 0 : nextBox + 1;
}

bool LevelScene::onTouchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);

    if (!isStarted && tapToPlay && tapToPlay->boundingBox().containsPoint(touchPoint)) {
        tapToPlay->setVisible(false);
        ClickSound();
        // A second tap before the first tick re-requests the same timer, which keeps its phase.
        if (row_) {
            schedule(
                "L1_Move", [this](float dt) { L1_Move(dt); }, releaseInterval);
        }
    }

    if (isStarted && isFiring == 0) {
        isFiring = 1;
        show(idleLine, false);
        show(laserBeam, true);
        scheduleOnce(
            "LesserTrue", [this](float dt) { LesserTrue(dt); }, kShotSeconds);
        judgeShot();
        if (allBoxesHit()) {
            scheduleOnce(
                "LevelComplete", [this](float dt) { LevelComplete(dt); }, kEndDelay);
        }
    }
    return true;
}

void LevelScene::judgeShot() {
    if (hitLine) {
        const engine::Rect zone = hitLine->boundingBox();
        // Hidden boxes still passing through the zone are found too.
        for (int k = 1; k <= boxTotal; ++k) {
            engine::Sprite* box = boxes[k];
            if (box && zone.intersectsRect(box->boundingBox())) {
                ShowParticle();
                boxHit[k] = 1;
                box->setVisible(false);
                scheduleOnce(
                    "BoxPlus", [this](float dt) { BoxPlus(dt); }, 0);
                return;
            }
        }
    }
    WrongSound();
    scheduleOnce(
        "GameOver", [this](float dt) { GameOver(dt); }, kEndDelay);
}

bool LevelScene::allBoxesHit() const {
    for (int k = 1; k <= boxTotal; ++k) {
        if (boxHit[k] != 1) {
            return false;
        }
    }
    return true;
}

void LevelScene::onTouchMoved(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
}

void LevelScene::onTouchEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    engine::log("x==>%f,y==>%f", static_cast<double>(touchPoint.x),
                static_cast<double>(touchPoint.y));
}

void LevelScene::onTouchCancelled(const engine::Touch& /*touch*/) {
    engine::log("touch cancelled");
}

void LevelScene::LesserTrue(float /*dt*/) {
    if (isFiring == 1) {
        isFiring = 0;
        show(idleLine, true);
        show(laserBeam, false);
    }
}

void LevelScene::BoxPlus(float /*dt*/) {
    ++hitCount;
    if (hitCountLabel) {
        hitCountLabel->setString(std::to_string(hitCount));
    }
}

void LevelScene::ShowParticle() {
    sound::playEffect(sound::kHit);
}

void LevelScene::WrongSound() {
    sound::playEffect(sound::kMiss);
}

void LevelScene::ClickSound() {
    sound::playEffect(sound::kClick);
}

void LevelScene::LevelComplete(float /*dt*/) {
    unschedule("L1_Move");
    ++LOAD_ADD;
    if (LOAD_ADD == 2) {
        AdCall_Jni::showFullScreenAd();
        LOAD_ADD = 0;
    }
    static constexpr PopupButton kButtons[] = {
        {"NextBtn.png", "popupNextButton", &LevelScene::popupNextButton, &LevelScene::goNext, 504,
         380},
        {"restart.png", "popupRestartButton", &LevelScene::popupRestartButton, &LevelScene::Restart,
         264, 380},
        {"home.png", "popupHomeButton", &LevelScene::popupHomeButton, &LevelScene::goHome, 384,
         520},
    };
    openPopup("LevelComplt.png", 725, kButtons);
}

void LevelScene::GameOver(float /*dt*/) {
    unschedule("L1_Move");
    ++LOAD_ADD1;
    if (LOAD_ADD1 == 2) {
        AdCall_Jni::showFullScreenAd();
        LOAD_ADD1 = 0;
    }
    static constexpr PopupButton kButtons[] = {
        {"restart.png", "popupRestartButton", &LevelScene::popupRestartButton, &LevelScene::Restart,
         264, 420},
        {"home.png", "popupHomeButton", &LevelScene::popupHomeButton, &LevelScene::goHome, 504,
         420},
    };
    openPopup("GameOver.png", 650, kButtons);
}

void LevelScene::openPopup(const char* title, float titleTargetY,
                           std::span<const PopupButton> buttons) {
    popupBackground = addSprite("popup_bg.png", "popupBackground", kCentre, kPopupBackgroundZ);
    popupTitle = addSprite(title, "popupTitle", {kCentre.x, kPopupTitleStartY}, kPopupTitleZ);

    // Buttons and the menu keep their pictures' size.
    std::vector<std::unique_ptr<engine::MenuItemImage>> items;
    for (const PopupButton& spec : buttons) {
        auto callback = spec.callback;
        auto item = engine::MenuItemImage::create(
            spec.picture, spec.picture,
            [this, callback](engine::Node* sender) { (this->*callback)(sender); });
        if (!item) {
            continue;
        }
        item->setName(spec.name);
        item->setPosition(toScreen(spec.x, kPopupButtonStartY));
        this->*spec.field = item.get();
        items.push_back(std::move(item));
    }
    auto menu = engine::Menu::createWithItems(std::move(items));
    if (menu) {
        menu->setName("popupMenu");
        menu->setPosition(0, 0);
    }
    popupMenu = addChild(std::move(menu), kPopupMenuZ);

    auto dropIn = [this](engine::Node* node, float x, float targetY) {
        if (node) {
            node->runAction(engine::EaseBackOut::create(
                engine::MoveTo::create(kDropInSeconds, toScreen(x, targetY))));
        }
    };
    dropIn(popupTitle, kCentre.x, titleTargetY);
    for (const PopupButton& spec : buttons) {
        dropIn(this->*spec.field, spec.x, spec.targetY);
    }

    engine::Director::instance().eventDispatcher().pauseEventListenersForTarget(this);
}

void LevelScene::Restart(engine::Node* /*sender*/) {
    ClickSound();
    engine::Director::instance().eventDispatcher().resumeEventListenersForTarget(this);
    replaceWith(group_.ownScene());
}

void LevelScene::goHome(engine::Node* /*sender*/) {
    ClickSound();
    engine::Director::instance().eventDispatcher().resumeEventListenersForTarget(this);
    replaceWith(HelloWorld::createScene());
}

void LevelScene::goNext(engine::Node* /*sender*/) {
    ClickSound();
    const int level = IMG_CHANGE;
    if (!findRow(group_.rows, level)) {
        return;
    }
    const bool lastOfGroup = level == group_.rows.back().level;
    if (lastOfGroup && !group_.nextGroupScene) {
        replaceWith(Level_Screen::createScene());
        return;
    }
    IMG_CHANGE = level + 1;
    replaceWith(lastOfGroup ? group_.nextGroupScene() : group_.ownScene());
    progress::recordUnlock(level + 1);
}

void LevelScene::onKeyReleased(int keyCode) {
    if (keyCode == engine::kKeyBack) {
        replaceWith(Level_Screen::createScene());
    }
}
