/*
 * Stands between a host's raw events and the engine: it filters touches, pause changes and frame
 * times, then passes them to the director or the application and afterwards to the observer, if
 * there is one. beginFrame tells how many updates a frame is due and each call of update runs one
 * of them, both using the same step. Background state and a stopped director both hold the count
 * at zero.
 */
#include "app/host/host_core.h"

#include "engine/director.h"

namespace app {

// Without a positive fps the fixed step is 0, which tells step and update to follow the game's own
// interval.
HostCore::HostCore(engine::Application& app, int fps)
    : app_(app), fixedStep_(fps > 0 ? 1.0f / static_cast<float>(fps) : 0.0f) {}

void HostCore::mouse(TouchPhase phase, engine::Vec2 at) {
    // A press while pressed, or anything else while released.
    if ((phase == TouchPhase::Down) == mouseDown_) {
        return;
    }
    // Up and Cancel both release the button; a move leaves it pressed.
    if (phase != TouchPhase::Move) {
        mouseDown_ = phase == TouchPhase::Down;
    }
    touch(phase, kMouseTouch, at);
}

int HostCore::slotOf(std::int64_t hostFinger) const {
    for (int slot = 0; slot < kFingerSlots; ++slot) {
        if (fingers_[slot].down && fingers_[slot].hostFinger == hostFinger) {
            return slot;
        }
    }
    return -1;
}

// Maps the host's finger ids, which may be any number, onto a small set of slots that give the
// engine its touch ids.
void HostCore::finger(TouchPhase phase, std::int64_t hostFinger, engine::Vec2 at) {
    int slot = slotOf(hostFinger);
    if (phase == TouchPhase::Down) {
        if (slot >= 0) {
            return;
        }
        // Takes the lowest free slot. When all are taken the finger is dropped, and its later
        // moves and release are ignored too because slotOf does not find it.
        for (slot = 0; slot < kFingerSlots && fingers_[slot].down; ++slot) {
        }
        if (slot == kFingerSlots) {
            return;
        }
        fingers_[slot] = {true, hostFinger};
    } else if (slot < 0) {
        return;
    } else if (phase != TouchPhase::Move) {
        // Frees the slot for the next finger; the local slot number still gives this last event
        // its id.
        fingers_[slot].down = false;
    }
    // Finger ids start one above the mouse's, so the two cannot be confused.
    touch(phase, kMouseTouch + 1 + slot, at);
}

void HostCore::touch(TouchPhase phase, int id, engine::Vec2 at) {
    auto& director = engine::Director::instance();
    switch (phase) {
        case TouchPhase::Down:
            director.touchBegan(id, at);
            if (observer_) {
                observer_->touchBegan(id, at);
            }
            break;
        case TouchPhase::Move:
            director.touchMoved(id, at);
            if (observer_) {
                observer_->touchMoved(id, at);
            }
            break;
        case TouchPhase::Up:
            director.touchEnded(id, at);
            if (observer_) {
                observer_->touchEnded(id, at);
            }
            break;
        case TouchPhase::Cancel:
            director.touchCancelled(id);
            if (observer_) {
                observer_->touchCancelled(id);
            }
            break;
    }
}

void HostCore::enterBackground() {
    if (background_) {
        return;
    }
    background_ = true;
    app_.applicationDidEnterBackground();
    if (observer_) {
        observer_->background();
    }
}

void HostCore::enterForeground() {
    if (!background_) {
        return;
    }
    background_ = false;
    // Restarted before the application is told, so the first frame back counts as one step.
    clock_.restart();
    app_.applicationWillEnterForeground();
    if (observer_) {
        observer_->foreground();
    }
}

int HostCore::beginFrame(double now) {
    // Restarting on every idle frame means the count begins afresh whenever the game resumes, also
    // when it was the game that stopped itself.
    if (background_ || !engine::Director::instance().isAnimating()) {
        clock_.restart();
        return 0;
    }
    return clock_.stepsDue(now, step());
}

bool HostCore::update() {
    auto& director = engine::Director::instance();
    // Asked again before each update, since an earlier one in the same frame may have stopped the
    // game.
    if (!director.isAnimating()) {
        return false;
    }
    director.update(fixedStep_ > 0 ? fixedStep_ : static_cast<float>(step()));
    return true;
}

double HostCore::step() const {
    if (fixedStep_ > 0) {
        return fixedStep_;
    }
    const double interval = engine::Director::instance().animationInterval();
    // An interval of zero or less counts as unset; the default also keeps the clock from dividing
    // by zero.
    return interval > 0 ? interval : kDefaultStep;
}

}  // namespace app
