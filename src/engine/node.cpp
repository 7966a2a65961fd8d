/*
 * The scene graph's node: transforms, child order, actions and timers. Coordinates go from a node
 * to its parent and on up to the root, and the inverse of that chain maps points back. Timers are
 * stepped in passes numbered across the whole tree, so one requested during a pass waits for the
 * next, whichever node it is on. Finished timers are marked first and moved to a spare list once
 * no walk is using them.
 */
#include "engine/node.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/time_tolerance.h"

namespace engine {

namespace {

// Shared by all nodes. It is raised before a pass begins, so the first pass is 1 and 0 stays free
// to mean "between passes".
unsigned long currentPass = 0;
bool passActive = false;

}  // namespace

struct Node::Timer {
    std::string key;
    std::function<void(float)> callback;
    double interval = 0;
    double elapsed = 0;
    bool repeat = false;
    bool finished = false;
    /// The pass during which the timer was requested (0 = between passes); it sits that one out.
    unsigned long requestedInPass = 0;
};

// The outermost pass alone takes a new number and ends it. The one stepTimers() makes inside a
// frame's pass changes nothing, so the whole tree shares one number.
Node::TimerPass::TimerPass() : owner_(!passActive) {
    if (owner_) {
        ++currentPass;
        passActive = true;
    }
}

Node::TimerPass::~TimerPass() {
    if (owner_) {
        passActive = false;
    }
}

Node::Node() = default;

Node::~Node() {
    // Listeners may hold a bare pointer to this node, as a Menu's do, so they are removed before
    // it is gone.
    Director::instance().eventDispatcher().removeEventListenersForTarget(this);
}

Affine Node::nodeToParentTransform() const {
    // Read from the last line up: the content's centre moves to the origin, is scaled, then
    // rotated, then put at the position. With a 100x50 content at (200, 100), unscaled and
    // unrotated, the corner (0, 0) lands on (150, 75).
    return Affine::translate(position_.x, position_.y)
        .then(Affine::rotate(rotation_))
        .then(Affine::scale(scaleX_, scaleY_))
        .then(Affine::translate(-contentSize_.width / 2, -contentSize_.height / 2));
}

Rect Node::boundingBox() const {
    const Affine t = nodeToParentTransform();
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                             t.apply({contentSize_.width, contentSize_.height}),
                             t.apply({0, contentSize_.height})};
    // The box is the extent of the four transformed corners, so a 100x50 node turned by 90 degrees
    // measures 50x100.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // The parent's transform goes on the outside, since it acts on the result of those below
        // it.
        t = p->nodeToParentTransform().then(t);
    }
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return nodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

void Node::attachChild(std::unique_ptr<Node> child, int zOrder) {
    // The child must not be null; addChild() filters that out.
    child->parent_ = this;
    child->zOrder_ = zOrder;
    children_.push_back(std::move(child));
    drawOrderStale_ = true;
}

const std::vector<Node*>& Node::childrenInDrawOrder() const {
    if (drawOrderStale_) {
        drawOrder_.clear();
        for (const auto& child : children_) {
            drawOrder_.push_back(child.get());
        }
        std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                         [](const Node* l, const Node* r) { return l->zOrder_ < r->zOrder_; });
        drawOrderStale_ = false;
    }
    return drawOrder_;
}

void Node::runAction(std::unique_ptr<Action> action) {
    if (!action) {
        return;
    }
    action->start(this);
    actions_.push_back(std::move(action));
}

void Node::stopAllActions() {
    actions_.clear();
}

std::size_t Node::runningActionCount() const {
    return actions_.size();
}

void Node::stepActions(float dt) {
    // The index and the fresh size() allow for a step that calls runAction() on this node and
    // makes the vector grow. Removal waits until the walk is over.
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!actions_[i]->isDone()) {
            actions_[i]->step(dt);
        }
    }
    std::erase_if(actions_, [](const std::unique_ptr<Action>& a) { return a->isDone(); });
}

void Node::schedule(const std::string& key, std::function<void(float)> callback, float interval) {
    addTimer(key, std::move(callback), interval, true);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay) {
    addTimer(key, std::move(callback), delay, false);
}

void Node::addTimer(const std::string& key, std::function<void(float)> callback, float interval,
                    bool repeat) {
    for (auto& timer : timers_) {
        // For a key still waiting, the new callback is dropped and the elapsed time kept. Finished
        // timers do not match, so a one-shot callback can schedule its own key again.
        if (!timer->finished && timer->key == key) {
            timer->interval = interval;
            return;
        }
    }
    std::unique_ptr<Timer> timer;
    if (spareTimers_.empty()) {
        timer = std::make_unique<Timer>();
    } else {
        timer = std::move(spareTimers_.back());
        spareTimers_.pop_back();
        // The remaining fields are overwritten below; these two would otherwise carry over from
        // the timer's last use.
        timer->elapsed = 0;
        timer->finished = false;
    }
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval;
    timer->repeat = repeat;
    timer->requestedInPass = passActive ? currentPass : 0;
    timers_.push_back(std::move(timer));
}

void Node::dropFinishedTimers() {
    // Finished timers are kept for reuse, so a timer asked for again allocates nothing.
    for (auto& timer : timers_) {
        if (timer->finished) {
            // Lets go of whatever the callback captured instead of holding it while the timer is
            // spare.
            timer->callback = nullptr;
            spareTimers_.push_back(std::move(timer));
        }
    }
    // Timers moved to the spare list left null pointers behind.
    std::erase(timers_, nullptr);
}

void Node::unschedule(const std::string& key) {
    for (auto& timer : timers_) {
        if (timer->key == key) {
            timer->finished = true;
        }
    }
    // During a walk the timer may be the very one whose callback is running, so it is just marked
    // and stepTimers() removes it at the end.
    if (timerDepth_ == 0) {
        dropFinishedTimers();
    }
}

bool Node::isScheduled(const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const std::unique_ptr<Timer>& t) {
        return !t->finished && t->key == key;
    });
}

void Node::stepTimers(float dt) {
    TimerPass pass;
    ++timerDepth_;
    // Callbacks may add timers (appended, so the index walk reaches them; they sit this pass
    // out) or finish any timer; a Timer object stays alive until the walk is over.
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& timer = *timers_[i];
        if (timer.finished || timer.requestedInPass == currentPass) {
            continue;
        }
        timer.elapsed += dt;
        if (!timer.repeat) {
            // The tolerance keeps rounding in the summed frame times from delaying a timer by a
            // frame.
            if (timer.elapsed >= timer.interval - kTimeTolerance) {
                // Marked before the call, so that the callback finds its key free.
                timer.finished = true;
                timer.callback(static_cast<float>(timer.elapsed));
            }
            continue;
        }
        // A zero interval means once per pass, with the frame's own time; the loop below requires
        // a positive interval.
        if (timer.interval <= 0) {
            timer.elapsed = 0;
            timer.callback(dt);
            continue;
        }
        // A long frame makes several calls: an interval of 0.5 and a step of 1.2 give two and
        // carry 0.2 over. Both conditions are tested again each time because the callback may
        // unschedule the timer or change its interval.
        while (!timer.finished && timer.interval > 0 &&
               timer.elapsed >= timer.interval - kTimeTolerance) {
            timer.elapsed -= timer.interval;
            timer.callback(static_cast<float>(timer.interval));
        }
    }
    if (--timerDepth_ == 0) {
        dropFinishedTimers();
    }
}

}  // namespace engine
