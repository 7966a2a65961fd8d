/*
 * Plays a range of levels by looking up named nodes on the running screen and answering each frame
 * with at most one touch move. A stage drives it: seek finds the way to the level and counts its
 * boxes, play starts it, shoots and presses the popup's button, and next waits out the fade before
 * moving to the following level. Done and Failed are final. Frame numbers are the only clock, so
 * they have to rise from call to call for touches to be released and limits to run.
 */
#include "app/host/autoplayer.h"

#include <cstdio>
#include <string_view>

#include "app/host/scene_probe.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/sprite.h"

namespace app {

namespace {

using Kind = Autoplayer::Move::Kind;

constexpr std::string_view kGameOverPicture = "GameOver.png";
constexpr int kFullOpacity = 255;

// Text beyond 255 characters is cut off. The values go through C varargs, so strings must be
// passed as c_str() and types must match the pattern.
std::string format(const char* pattern, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

std::string boxName(int k) {
    return "boxes[" + std::to_string(k) + "]";
}

/// The screen takes touches: no fade running and its own listeners not paused.
bool takesInput(const engine::Layer& layer) {
    auto& director = engine::Director::instance();
    return !director.isInTransition() && !director.eventDispatcher().isPausedForTarget(&layer);
}

// Judges by the node's centre alone, edges included, so a button half off the screen still counts
// while its centre, where the tap would land, is inside.
bool onScreen(const engine::Layer& layer, const engine::Node& node) {
    const engine::Vec2 at = boxInLayer(node, layer).centre();
    const engine::Size visible = engine::Director::instance().visibleSize();
    return at.x >= 0 && at.x <= visible.width && at.y >= 0 && at.y <= visible.height;
}

bool shown(const engine::Node* node) {
    return node != nullptr && node->isVisible();
}

}  // namespace

Autoplayer::Autoplayer(EventLines& out, AutoplayRange range, int fps)
    : out_(out), range_(range), fps_(fps), level_(range.from) {}

// The stage makes the failure stick: later calls of next return Failed before they look at the
// screen, so the first reason stays.
Autoplayer::Move Autoplayer::fail(std::string why) {
    stage_ = Stage::Failed;
    failure_ = std::move(why);
    return {Kind::Failed, {}};
}

bool Autoplayer::settled(const engine::Node& node, std::int64_t frame) {
    const engine::Vec2 at = node.position();
    // A different node starts the count again, so stillness seen on one button is not credited to
    // another.
    if (&node != watched_) {
        watched_ = &node;
        stillFrames_ = 0;
    } else if (frame > watchedFrame_) {
        // A second call in the same frame leaves the count alone. With a node first seen at frame
        // 10 and at rest, frame 11 makes it 1 and frame 12 makes it 2, which is settled.
        stillFrames_ = at.x == watchedAt_.x && at.y == watchedAt_.y ? stillFrames_ + 1 : 0;
    }
    watchedAt_ = at;
    watchedFrame_ = frame;
    return stillFrames_ >= 2;
}

Autoplayer::Move Autoplayer::tap(const engine::Layer& layer, const engine::Node& node,
                                 std::int64_t frame) {
    touchDown_ = true;
    // The point is kept so that the release lands where the press did, even if the node moves or
    // goes away in between.
    touchAt_ = layerToWindow(layer, boxInLayer(node, layer).centre());
    lastTouchFrame_ = frame;
    lastTapFrame_ = frame;
    // Forgets the watched node, so the next target must prove itself still from the start, even if
    // it is this same node.
    watched_ = nullptr;
    return {Kind::Down, touchAt_};
}

Autoplayer::Move Autoplayer::next(std::int64_t frame) {
    if (stage_ == Stage::Done) {
        return {Kind::Done, {}};
    }
    if (stage_ == Stage::Failed) {
        return {Kind::Failed, {}};
    }
    // A second call within the frame of a press or release does nothing, which keeps the two in
    // separate frames.
    if (frame == lastTouchFrame_) {
        return {};
    }
    // The release comes before the time limits and screen checks, so a failure found in this frame
    // waits until the finger is up.
    if (touchDown_) {
        touchDown_ = false;
        lastTouchFrame_ = frame;
        return {Kind::Up, touchAt_};
    }
    const engine::Layer* layer = runningLayer();
    const char* screen = layer ? layer->className() : "no screen";
    // The limit must be exceeded, not just reached: at 60 fps, frame 18000 after the start tap
    // still plays on and frame 18001 fails.
    if (stage_ == Stage::Playing && seconds(frame - startFrame_) > kLevelLimitSeconds) {
        int hit = 0;
        for (int k = 1; k <= boxes_; ++k) {
            const engine::Node* box = layer ? findNamedNode(*layer, boxName(k)) : nullptr;
            // A hit box is one still in the tree but hidden; a box that cannot be found is not
            // counted.
            hit += box != nullptr && !box->isVisible();
        }
        return fail(format("level %d not cleared in %.0f s of play: %d of %d boxes hit, %d shots",
                           level_, kLevelLimitSeconds, hit, boxes_, shots_));
    }
    // Outside play the time runs from the last press, or from frame 0 before the first one. A wait
    // in the middle of a level is left to the level limit above.
    if (stage_ != Stage::Playing && seconds(frame - lastTapFrame_) > kStallLimitSeconds) {
        return fail(format("nothing to tap on %s (on the way to level %d) for %.0f s", screen,
                           level_, kStallLimitSeconds));
    }
    if (layer == nullptr) {
        return {};
    }
    switch (stage_) {
        case Stage::Seeking:
            return seek(*layer, frame);
        case Stage::AwaitingStart:
        case Stage::Playing:
        case Stage::Popup:
            return play(*layer, frame);
        case Stage::Leaving:
            // The next button starts a fade to the next screen; the level is over when it ends.
            if (engine::Director::instance().isInTransition()) {
                fadeSeen_ = true;
            }
            // Both the start and the end of the fade must be seen. Testing only for "no fade"
            // would end the level in the frames between the button press and the fade's beginning.
            if (!fadeSeen_ || engine::Director::instance().isInTransition()) {
                return {};
            }
            if (level_ == range_.to) {
                stage_ = Stage::Done;
                out_.print("autoplay: ",
                           format("cleared levels %d-%d boxes %d shots %d seconds %.2f",
                                  range_.from, range_.to, totalBoxes_, totalShots_, totalSeconds_));
                return {Kind::Done, {}};
            }
            // The new screen is handled in this same call; seek copes with whichever screen it is,
            // the next level or a menu.
            ++level_;
            stage_ = Stage::Seeking;
            return seek(*layer, frame);
        case Stage::Done:
        case Stage::Failed:
            break;
    }
    return {};
}

Autoplayer::Move Autoplayer::seek(const engine::Layer& layer, std::int64_t frame) {
    // Waiting comes before any lookup, so a screen still fading in is not mistaken for one without
    // a way onward.
    if (!takesInput(layer)) {
        return {};
    }
    if (findNamedNode(layer, "tapToPlay") != nullptr) {
        const auto* number =
            dynamic_cast<const engine::Label*>(findNamedNode(layer, "levelNumberLabel"));
        const std::string shows = number ? number->string() : "none";
        // Guards against playing, and reporting, another level than the one asked for; a missing
        // label reads as "none" and fails too.
        if (shows != std::to_string(level_)) {
            return fail(
                format("expected level %d, the level on screen shows %s", level_, shows.c_str()));
        }
        boxes_ = 0;
        // Boxes are numbered from 1 and the count stops at the first gap: boxes[1] to boxes[5]
        // without boxes[6] gives 5. Later loops over the boxes rely on this count.
        while (findNamedNode(layer, boxName(boxes_ + 1)) != nullptr) {
            ++boxes_;
        }
        shots_ = 0;
        // Play compares the running screen with this address to notice that the level was left.
        levelLayer_ = &layer;
        fadeSeen_ = false;
        stage_ = Stage::AwaitingStart;
        return play(layer, frame);
    }
    const std::string_view screen = layer.className();
    const engine::Node* target = nullptr;
    if (screen == "HelloWorld") {
        target = findNamedNode(layer, "playButton");
    } else if (screen == "Level_Screen") {
        target = findNamedNode(layer, "levelButtons[" + std::to_string(level_) + "]");
        // Anything less than full opacity is taken as a locked level.
        if (target && target->opacity() != kFullOpacity) {
            return fail(format("level %d is locked on the level select screen", level_));
        }
        // The level's button exists but lies on another page, so the paging button is tapped
        // instead; later calls repeat this until the button's centre is on screen.
        if (target && !onScreen(layer, *target)) {
            target = findNamedNode(layer, "nextButton");
        }
    }
    if (target == nullptr) {
        return fail(format("no way to level %d from the %s screen", level_, layer.className()));
    }
    return settled(*target, frame) ? tap(layer, *target, frame) : Move{};
}

Autoplayer::Move Autoplayer::play(const engine::Layer& layer, std::int64_t frame) {
    if (&layer != levelLayer_) {
        return fail(format("level %d was left for the %s screen", level_, layer.className()));
    }
    if (stage_ == Stage::AwaitingStart) {
        const engine::Node* start = findNamedNode(layer, "tapToPlay");
        // The start node can exist before it is shown, so wait for both it and the input.
        if (!takesInput(layer) || !shown(start)) {
            return {};
        }
        stage_ = Stage::Playing;
        startFrame_ = frame;
        // Starts equal to the start frame, so a level that ends without a shot reports 0 seconds.
        lastShotFrame_ = frame;
        return tap(layer, *start, frame);
    }
    if (stage_ == Stage::Playing) {
        // The popup's title marks the end of play, so it is checked before any shot is considered.
        if (const auto* title =
                dynamic_cast<const engine::Sprite*>(findNamedNode(layer, "popupTitle"))) {
            if (title->pictureName() == kGameOverPicture) {
                return fail(format("level %d lost: a shot found no box", level_));
            }
            // Measured to the last shot, not to the popup: a start at frame 100 and a last shot at
            // frame 700 give 10.00 seconds at 60 fps.
            const double took = seconds(lastShotFrame_ - startFrame_);
            out_.print("autoplay: ", format("level %d boxes %d shots %d seconds %.2f", level_,
                                            boxes_, shots_, took));
            totalBoxes_ += boxes_;
            totalShots_ += shots_;
            totalSeconds_ += took;
            stage_ = Stage::Popup;
            return {};
        }
        const engine::Node* zone = findNamedNode(layer, "hitLine");
        // A shot needs the idle line showing and no laser beam; otherwise the chance is passed
        // over and looked at again next frame.
        if (!takesInput(layer) || zone == nullptr || !shown(findNamedNode(layer, "idleLine")) ||
            shown(findNamedNode(layer, "laserBeam"))) {
            return {};
        }
        const LayerBox hitZone = boxInLayer(*zone, layer);
        for (int k = 1; k <= boxes_; ++k) {
            const engine::Node* box = findNamedNode(layer, boxName(k));
            if (shown(box) && boxInLayer(*box, layer).overlaps(hitZone)) {
                // Counted when the tap is sent. Returning at once keeps it to one shot even when
                // several boxes overlap the zone.
                ++shots_;
                lastShotFrame_ = frame;
                return tap(layer, *zone, frame);
            }
        }
        return {};
    }
    const engine::Node* next = findNamedNode(layer, "popupNextButton");
    // Only the fade is checked here, not whether the level's own listeners are paused, so the
    // popup's button can be pressed while they are.
    if (next == nullptr || engine::Director::instance().isInTransition() ||
        !settled(*next, frame)) {
        return {};
    }
    stage_ = Stage::Leaving;
    return tap(layer, *next, frame);
}

}  // namespace app
