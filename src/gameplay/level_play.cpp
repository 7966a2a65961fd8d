// The level scene in play: the release tick, the touch callbacks, shots and their judging.

#include "gameplay/level_scene.h"

#include <string>

#include "engine/action.h"
#include "engine/log.h"
#include "shell/sound.h"

namespace {

// Also the shortest time between two shots, because touches do not fire while isFiring is 1.
constexpr float kShotSeconds = 0.1f;
constexpr float kEndDelay = 0.1f;

}  // namespace

// Releases one box per tick, in turn. Shooting opens with the first tick and not with the tap on
// tapToPlay, so that tap cannot count as a miss.
void LevelScene::L1_Move(float /*dt*/) {
    isStarted = true;
    // With a boxTotal of 0 the wrap below would never match, and nextBox would run past the boxes.
    if (!row_ || boxTotal == 0) {
        return;
    }
    // nextBox counts from 0 and boxes from 1: with 5 boxes, nextBox 4 releases box 5 and then
    // wraps to 0.
    const int k = nextBox + 1;
    engine::Sprite* box = boxes[k];
    // A hit box keeps its turn without being released, so it leaves a gap and the others keep
    // their rhythm.
    if (boxHit[k] == 0 && box) {
        const LaneOffset offset = row_->laneOffset(k);
        box->setTexture(row_->releasePicture(k));
        // The box must return to the start first, since the move begins wherever the box is.
        box->setPosition(
            designScale().at(static_cast<float>(laneX + offset.start), static_cast<float>(startY)));
        // Any earlier move still running on the box ends at its own time.
        box->runAction(engine::MoveTo::create(
            fallDuration,
            designScale().at(static_cast<float>(laneX + offset.end), static_cast<float>(endY))));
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
        // Judging comes before the completion check, so that the shot which hits the last box also
        // ends the level.
        judgeShot();
        if (allBoxesHit()) {
            scheduleOnce(
                "LevelComplete", [this](float dt) { LevelComplete(dt); }, kEndDelay);
        }
    }
    return true;
}

// Ends in one of three ways: a new hit on the lowest-numbered box in the zone, a repeat on boxes
// already hit, or a miss that loses the level. Without a hitLine every shot is a miss.
void LevelScene::judgeShot() {
    bool repeat = false;
    if (hitLine) {
        const engine::Rect zone = hitLine->boundingBox();
        for (int k = 1; k <= boxTotal; ++k) {
            engine::Sprite* box = boxes[k];
            if (!box || !zone.intersectsRect(box->boundingBox())) {
                continue;
            }
            // A box already hit, still passing hidden through the zone, is not counted again.
            if (boxHit[k] == 1) {
                // The search goes on: if box 2 is already hit and box 3 is also in the zone, box 3
                // is hit.
                repeat = true;
                continue;
            }
            ShowParticle();
            boxHit[k] = 1;
            box->setVisible(false);
            // The counter rises in a later scheduler call; completion relies on boxHit and not on
            // that count.
            scheduleOnce(
                "BoxPlus", [this](float dt) { BoxPlus(dt); }, 0);
            return;
        }
    }
    if (repeat) {
        // A repeat sounds like a hit but neither scores nor loses.
        ShowParticle();
        return;
    }
    WrongSound();
    scheduleOnce(
        "GameOver", [this](float dt) { GameOver(dt); }, kEndDelay);
}

// Returns true for a boxTotal of 0, as no box is left to hit.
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

// Ends the shot: the idle line returns, the beam hides and the next touch may fire.
void LevelScene::LesserTrue(float /*dt*/) {
    if (isFiring == 1) {
        isFiring = 0;
        show(idleLine, true);
        show(laserBeam, false);
    }
}

void LevelScene::BoxPlus(float /*dt*/) {
    ++hitCount;
    // The count rises even when there is no label to show it.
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
