// The level scene's set-up: layout, parked box pool, HUD and listeners.

#include "gameplay/level_scene.h"

#include <cmath>
#include <string>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"
#include "shell/globals.h"
#include "shell/screen_nodes.h"
#include "shell/screens.h"

namespace {

constexpr int kLaneX = 384;
/// Where boxes wait before their first release, far outside the screen.
constexpr engine::Vec2 kParked{5000, 5000};
constexpr int kBoxZ = 5;
constexpr int kLineZ = 100;
constexpr const char* kFont = "arial.ttf";
constexpr int kFontSize = 50;

}  // namespace

LevelScene::~LevelScene() = default;

// The steps depend on each other. The level's row fills the timing fields, the visible size gives
// the scale factors that designScale() hands to each sprite and label below, and prepareReleases()
// needs the boxes and boxTotal in place.
bool LevelScene::init() {
    // The level select, restart and next all build a level scene, so its set-up is where the
    // process learns which level is being played.
    IMG_CHANGE = level_;
    isStarted = false;
    isFiring = 0;

    listenForKeys();

    // Null when the level is in the table but belongs to another group. The scene is then still
    // built, with background, lines and HUD, but with no boxes and a total of 0, and init() still
    // returns true.
    row_ = ownRow(level_);
    nextBox = 0;
    laneX = kLaneX;
    if (row_) {
        laneX = row_->laneX;
        startY = row_->startY;
        endY = row_->endY;
        releaseInterval = row_->releaseInterval;
        fallDuration = row_->fallDuration;
    }
    // Clears the whole array, including the unused index 0 and the numbers above this level's
    // boxTotal.
    boxHit.fill(0);

    listenForTouches();

    visibleSize = engine::Director::instance().visibleSize();
    // The two axes scale independently: a visible size of 1536 x 1536 gives scaleX 2 and scaleY
    // 1.5, so pictures stretch to fill the screen. Everything placed through designScale() must
    // come after these two lines.
    scaleX = visibleSize.width / kDesignWidth;
    scaleY = visibleSize.height / kDesignHeight;

    background = screen::addSprite(*this, screens::kLevelBackground, "background",
                                   designScale().at(kCentre), designScale(), 0);
    tapToPlay = screen::addSprite(*this, "tap_to_play.png", "tapToPlay", designScale().at(kCentre),
                                  designScale(), kLineZ);
    idleLine = screen::addSprite(*this, "Line.png", "idleLine", designScale().at(kCentre),
                                 designScale(), kLineZ);
    laserBeam = screen::addSprite(*this, "LesserLight.png", "laserBeam", designScale().at(kCentre),
                                  designScale(), kLineZ);
    show(laserBeam, false);
    hitLine = screen::addSprite(*this, "Line.png", "hitLine", designScale().at(kCentre),
                                designScale(), kLineZ);
    show(hitLine, false);
    emitterLeft = screen::addSprite(*this, "LineLeft.png", "emitterLeft", designScale().at(25, 510),
                                    designScale(), kLineZ);
    emitterRight = screen::addSprite(*this, "LineRight.png", "emitterRight",
                                     designScale().at(744, 510), designScale(), kLineZ);

    // With no row the total is 0, which also keeps the loop from dereferencing row_. Box numbers
    // start at 1, so the row's boxTotal may be at most kMaxBoxes, the last index of boxes.
    const int total = row_ ? row_->boxTotal : 0;
    for (int k = 1; k <= total; ++k) {
        const std::string name = "boxes[" + std::to_string(k) + "]";
        boxes[k] = screen::addSprite(*this, row_->createPicture, name, designScale().at(kParked),
                                     designScale(), kBoxZ);
    }
    hitCount = 0;
    boxTotal = total;
    prepareReleases();

    levelCaption = addLabel("Level  ", "levelCaption", {95, 45});
    levelNumberLabel = addLabel("0", "levelNumberLabel", {200, 45});
    if (levelNumberLabel) {
        levelNumberLabel->setString(std::to_string(level_));
    }
    hitCountLabel = addLabel("0", "hitCountLabel", {650, 45});
    slashLabel = addLabel("/", "slashLabel", {690, 45});
    boxTotalLabel = addLabel("0", "boxTotalLabel", {725, 45});
    if (boxTotalLabel) {
        boxTotalLabel->setString(std::to_string(boxTotal));
    }

    engine::log("Level is... : %d", level_);
    return true;
}

void LevelScene::prepareReleases() {
    // Either value at zero would make the division below a division by zero.
    if (boxTotal == 0 || releaseInterval <= 0) {
        return;
    }
    // A box is released again every boxTotal releases; its earlier move may still be running.
    const int movesPerBox = static_cast<int>(
        std::ceil(fallDuration / (static_cast<float>(boxTotal) * releaseInterval)));
    // With 5 boxes released 1 s apart, a box's turn comes round every 5 s. A fall of 12 s gives 12
    // / 5 = 2.4, rounded up to 3 moves that can overlap on one box.
    for (int move = 0; move < movesPerBox; ++move) {
        for (int k = 1; k <= boxTotal; ++k) {
            if (boxes[k]) {
                // The target is the box's own position, so the move would leave the box where it
                // is parked even if it ran.
                boxes[k]->runAction(engine::MoveTo::create(fallDuration, boxes[k]->position()));
            }
        }
    }
    // Freed moves are kept for the next ones; the boxes stay parked.
    for (int k = 1; k <= boxTotal; ++k) {
        if (boxes[k]) {
            boxes[k]->stopAllActions();
        }
    }
}

std::vector<engine::Field> LevelScene::fields() const {
    // Copies indices 1..boxTotal, so flags[0] belongs to box 1. With 3 boxes the range is begin +
    // 1 up to, but not including, begin + 4.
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
    // The table may hold the rows of several groups, so finding the number is not enough; the
    // row's group must match too.
    const LevelRow* row = findRow(table_, level);
    return row && row->group == group_ ? row : nullptr;
}

screen::DesignScale LevelScene::designScale() const {
    return {scaleX, scaleY};
}

// Null when the label cannot be created, which is why init() checks the returned pointer before
// setting a number on it.
engine::Label* LevelScene::addLabel(const char* text, const char* name, engine::Vec2 design) {
    auto label = engine::Label::createWithTTF(text, kFont, kFontSize);
    if (!label) {
        return nullptr;
    }
    label->setName(name);
    label->setTextColor({0, 0, 0});
    label->setPosition(designScale().at(design));
    label->setScale(scaleX, scaleY);
    // The layer takes ownership here; the returned pointer stays usable only as long as the label
    // remains a child.
    return addChild(std::move(label), 0);
}

void LevelScene::show(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}
