/*
 * Runs the timed changes of a node: start() records the target and reads its current state, then
 * step(dt) advances the action and returns the time it did not use. FiniteAction turns elapsed
 * time into progress and passes it to update(), where the subclasses set position, scale or
 * rotation. Sequence and RepeatForever feed leftover time into the next step or round, so timing
 * does not drift with frame length. start() must come before step(), since update() writes through
 * the stored target. Memory for small actions is recycled through free lists shared by the whole
 * program.
 */
#include "engine/action.h"

#include <algorithm>
#include <cmath>

#include "engine/easing.h"
#include "engine/node.h"
#include "engine/time_tolerance.h"

namespace engine {

namespace {

/// Freed action blocks, by size in steps of kBlockStep bytes; larger actions go to the heap.
struct FreeBlock {
    // Stored in the freed block's own first bytes, so the lists need no memory of their own.
    FreeBlock* next;
};
constexpr std::size_t kBlockStep = 16;
constexpr std::size_t kBlockSizes = 16;
// Entry i holds blocks of (i + 1) * 16 bytes. There is no lock, so actions must be created and
// destroyed on one thread.
FreeBlock* freeBlocks[kBlockSizes] = {};

std::size_t blockSize(std::size_t size) {
    // Rounds up: 40 bytes give 55 / 16 = 3 steps, a 48-byte block.
    return (size + kBlockStep - 1) / kBlockStep;
}

/// Exact at both ends, so a finished action lands on its target.
float lerp(float from, float to, float t) {
    return from * (1 - t) + to * t;
}

}  // namespace

void* Action::operator new(std::size_t size) {
    const std::size_t steps = blockSize(size);
    if (steps == 0 || steps > kBlockSizes) {
        return ::operator new(size);
    }
    if (FreeBlock* block = freeBlocks[steps - 1]) {
        freeBlocks[steps - 1] = block->next;
        return block;
    }
    // Allocates the full rounded size, because the block may later serve a larger action of the
    // same step count.
    return ::operator new(steps* kBlockStep);
}

void Action::operator delete(void* memory, std::size_t size) noexcept {
    // The virtual destructor makes `size` that of the real type, so this finds the same list
    // operator new used.
    const std::size_t steps = blockSize(size);
    if (steps == 0 || steps > kBlockSizes) {
        ::operator delete(memory);
        return;
    }
    auto* block = static_cast<FreeBlock*>(memory);
    block->next = freeBlocks[steps - 1];
    freeBlocks[steps - 1] = block;
}

void FiniteAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
}

float FiniteAction::step(float dt) {
    if (done_) {
        return dt;
    }
    elapsed_ += dt;
    // A zero duration ends here on its first step, so the division below is not reached with it.
    if (elapsed_ >= duration_ - kTimeTolerance) {
        done_ = true;
        update(1);
        // Ending within the tolerance would give a slightly negative rest, hence the clamp to 0.
        return static_cast<float>(std::max(0.0, elapsed_ - duration_));
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

std::unique_ptr<MoveTo> MoveTo::create(float duration, Vec2 target) {
    return std::make_unique<MoveTo>(duration, target);
}

void MoveTo::start(Node* target) {
    FiniteAction::start(target);
    begin_ = target->position();
}

void MoveTo::update(float t) {
    target_->setPosition(lerp(begin_.x, end_.x, t), lerp(begin_.y, end_.y, t));
}

std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return std::make_unique<ScaleTo>(duration, scaleX, scaleY);
}

void ScaleTo::start(Node* target) {
    FiniteAction::start(target);
    beginX_ = target->scaleX();
    beginY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    target_->setScale(lerp(beginX_, endX_, t), lerp(beginY_, endY_, t));
}

std::unique_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    return std::make_unique<RotateTo>(duration, degrees);
}

void RotateTo::start(Node* target) {
    FiniteAction::start(target);
    begin_ = target->rotation();
    // From 350 to 10 degrees the difference is -340, which becomes +20 below.
    delta_ = std::fmod(end_ - begin_, 360.0f);
    if (delta_ > 180) {
        delta_ -= 360;
    } else if (delta_ < -180) {
        delta_ += 360;
    }
}

void RotateTo::update(float t) {
    // Ends on the requested angle itself: in that example 10, not 370.
    target_->setRotation(t == 1 ? end_ : begin_ + delta_ * t);
}

std::unique_ptr<Sequence> Sequence::create(std::vector<std::unique_ptr<FiniteAction>> steps) {
    return std::make_unique<Sequence>(std::move(steps));
}

Sequence::Sequence(std::vector<std::unique_ptr<FiniteAction>> steps) : steps_(std::move(steps)) {
    std::erase(steps_, nullptr);
}

void Sequence::start(Node* target) {
    Action::start(target);
    current_ = 0;
    if (!steps_.empty()) {
        steps_[0]->start(target);
    }
}

float Sequence::step(float dt) {
    float left = dt;
    while (current_ < steps_.size()) {
        left = steps_[current_]->step(left);
        if (!steps_[current_]->isDone()) {
            return 0;
        }
        if (++current_ < steps_.size()) {
            // Started only now, so it reads the state the previous step left behind.
            steps_[current_]->start(target_);
        }
    }
    return left;
}

std::unique_ptr<RepeatForever> RepeatForever::create(std::unique_ptr<Sequence> body) {
    return std::make_unique<RepeatForever>(std::move(body));
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    body_->start(target);
}

float RepeatForever::step(float dt) {
    float left = body_->step(dt);
    while (body_->isDone()) {
        body_->start(target_);
        if (left <= 0) {
            break;
        }
        const float before = left;
        left = body_->step(left);
        // Without this check a body of zero duration would loop here forever.
        if (left >= before) {
            break;  // a body that takes no time runs one round per frame
        }
    }
    return 0;
}

// The base is initialised first, so the duration is read before `inner` is moved from.
EaseAction::EaseAction(std::unique_ptr<FiniteAction> inner, Curve curve)
    : FiniteAction(inner->duration()), inner_(std::move(inner)), curve_(curve) {}

void EaseAction::start(Node* target) {
    FiniteAction::start(target);
    inner_->start(target);
}

void EaseAction::update(float t) {
    // Only the inner action's update() is used; its own clock never advances.
    inner_->update(curve_(t));
}

std::unique_ptr<EaseAction> EaseBackInOut::create(std::unique_ptr<FiniteAction> inner) {
    return std::make_unique<EaseAction>(std::move(inner), easing::backInOut);
}

std::unique_ptr<EaseAction> EaseBackOut::create(std::unique_ptr<FiniteAction> inner) {
    return std::make_unique<EaseAction>(std::move(inner), easing::backOut);
}

}  // namespace engine
