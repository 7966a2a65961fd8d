// The level scene's set-up: layout, parked box pool, HUD and listeners.

#include "gameplay/level_scene.h"

#include <string>

#include "engine/director.h"
#include "engine/log.h"
#include "shell/globals.h"

namespace {

constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1024;
constexpr int kLaneX = 384;
/// Where boxes wait before their first release, far outside the screen.
constexpr engine::Vec2 kParked{5000, 5000};
constexpr int kBoxZ = 5;
constexpr int kLineZ = 100;
constexpr const char* kFont = "arial.ttf";
constexpr int kFontSize = 50;

}  // namespace

LevelScene::~LevelScene() = default;

bool LevelScene::init() {
    isStarted = false;
    isFiring = 0;

    listenForKeys();

    row_ = ownRow(IMG_CHANGE);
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

    listenForTouches();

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

const LevelRow* LevelScene::ownRow(int level) const {
    const LevelRow* row = findRow(table_, level);
    return row && row->group == group_ ? row : nullptr;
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

void LevelScene::show(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}
