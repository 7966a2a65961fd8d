/*
 * Runs the current scene frame by frame and hands host input to the dispatcher. Scenes are not
 * destroyed on the spot when replaced: they are parked, and the outermost Busy guard destroys them
 * once no scene code can still be on the call stack. A non-null outgoing_ is what marks a fade;
 * while it is set, input is withheld, draw adds a black cover and update counts the fade's time.
 */
#include "engine/director.h"

#include <algorithm>

#include "engine/time_tolerance.h"
#include "engine/visit.h"

namespace engine {

namespace {

/// Calls `fn` on `node` and its subtree, pre-order, children in the order added. The tree may
/// grow while it is walked.
template <class Fn>
void walk(Node& node, const Fn& fn) {
    fn(node);
    // Indexes and asks for the size again at each step, because fn may add children and iterators
    // would not survive that.
    for (std::size_t i = 0; i < node.children().size(); ++i) {
        walk(*node.children()[i], fn);
    }
}

}  // namespace

class Director::Busy {
  public:
    explicit Busy(Director& director) : director_(director) { ++director_.busyDepth_; }
    ~Busy() {
        if (--director_.busyDepth_ == 0) {
            // Moved to a local first, so scene destructors that reach the director find parked_ in
            // a usable state. A replaceScene called from a touch callback raises the depth to 2,
            // so the old scene lives until the touch call itself returns.
            const auto dropped = std::move(director_.parked_);
            director_.parked_.clear();
        }
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    Director& director_;
};

Director& Director::instance() {
    // Never destroyed: node destructors reach the dispatcher, even at process exit.
    static Director* director = new Director();
    return *director;
}

void Director::reset() {
    {
        // The inner block ends the guard here, so unless an outer one is active the scenes are
        // destroyed before the listeners and the view go.
        Busy busy(*this);
        park(std::move(outgoing_));
        park(std::move(current_));
    }
    dispatcher_.removeAllEventListeners();
    view_.reset();
    fadeDuration_ = 0;
    fadeElapsed_ = 0;
    fadeStartedThisUpdate_ = false;
    displayStats_ = false;
    animationInterval_ = 1.0 / 60;
    animating_ = true;
}

Size Director::visibleSize() const {
    return view_ ? view_->visibleSize() : Size{};
}

void Director::park(std::unique_ptr<Scene> scene) {
    if (scene) {
        parked_.push_back(std::move(scene));
    }
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) {
        return;
    }
    Busy busy(*this);
    // Parking the outgoing scene as well ends any fade in progress, so the new scene gets input at
    // once.
    park(std::move(outgoing_));
    park(std::move(current_));
    current_ = std::move(scene);
    fadeElapsed_ = 0;
}

void Director::replaceScene(std::unique_ptr<Scene> scene, float fadeSeconds) {
    if (!scene) {
        return;
    }
    Busy busy(*this);
    // A replacement during a fade drops the older outgoing scene, and the one that was coming in
    // becomes the one fading out.
    park(std::move(outgoing_));
    outgoing_ = std::move(current_);
    current_ = std::move(scene);
    fadeDuration_ = fadeSeconds;
    fadeElapsed_ = 0;
    fadeStartedThisUpdate_ = updating_;
    // Without a duration this is a plain cut: no outgoing scene is left, so no transition starts.
    if (fadeSeconds <= 0) {
        park(std::move(outgoing_));
    }
}

Scene* Director::runningScene() const {
    return current_.get();
}

bool Director::isInTransition() const {
    return outgoing_ != nullptr;
}

void Director::update(float dt) {
    Busy busy(*this);
    const bool wasUpdating = updating_;
    updating_ = true;
    if (Scene* scene = current_.get()) {
        walk(*scene, [dt](Node& node) {
            node.stepActions(dt);
            node.update(dt);
        });
    }
    // Read again because an action may have replaced the scene. The new scene then gets its timers
    // stepped in this update, though its actions start with the next one.
    if (Scene* scene = current_.get()) {
        Node::TimerPass pass;
        walk(*scene, [dt](Node& node) { node.stepTimers(dt); });
    }
    if (outgoing_ && !fadeStartedThisUpdate_) {
        fadeElapsed_ += dt;
        // The tolerance keeps rounding in the summed steps from holding the fade for one more
        // frame.
        if (fadeElapsed_ >= fadeDuration_ - kTimeTolerance) {
            park(std::move(outgoing_));
        }
    }
    fadeStartedThisUpdate_ = false;
    // Restores the earlier value instead of false, so an update nested in another does not clear
    // the outer one's flag.
    updating_ = wasUpdating;
}

void Director::draw(Renderer& renderer) const {
    if (!view_) {
        return;
    }
    const Affine designToFrame = view_->designToFrame();
    if (!outgoing_) {
        if (current_) {
            visit(*current_, renderer, designToFrame, 1);
        }
        return;
    }
    // Black peaks at the middle, where the scenes swap unseen. Progress 0.25 draws the old scene
    // under alpha 128, 0.5 the new one under 255, and 0.75 the new one under 128 again.
    const double progress = fadeDuration_ > 0 ? fadeElapsed_ / fadeDuration_ : 1;
    double black;
    if (progress < 0.5) {
        visit(*outgoing_, renderer, designToFrame, 1);
        black = progress * 2;
    } else {
        if (current_) {
            visit(*current_, renderer, designToFrame, 1);
        }
        black = 2 - progress * 2;
    }
    const auto alpha = static_cast<uint8_t>(std::clamp(black, 0.0, 1.0) * 255 + 0.5);
    const Rect frame = view_->frameOnSurface();
    renderer.fillRect(frame.x, frame.y, frame.width, frame.height, {0, 0, 0, alpha});
}

Touch Director::makeTouch(int id, Vec2 viewPoint) const {
    return {id, viewPoint, view_ ? view_->convertToGL(viewPoint) : viewPoint};
}

Scene* Director::inputScene() const {
    // Touch ends are withheld during a fade too, so a claim can outlast its touch; the dispatcher
    // discards it when that id begins again.
    return isInTransition() ? nullptr : current_.get();
}

void Director::touchBegan(int id, Vec2 viewPoint) {
    if (Scene* scene = inputScene()) {
        Busy busy(*this);
        dispatcher_.dispatchTouchBegan(makeTouch(id, viewPoint), scene);
    }
}

void Director::touchMoved(int id, Vec2 viewPoint) {
    if (inputScene()) {
        Busy busy(*this);
        dispatcher_.dispatchTouchMoved(makeTouch(id, viewPoint));
    }
}

void Director::touchEnded(int id, Vec2 viewPoint) {
    if (inputScene()) {
        Busy busy(*this);
        dispatcher_.dispatchTouchEnded(makeTouch(id, viewPoint));
    }
}

void Director::touchCancelled(int id) {
    if (inputScene()) {
        Busy busy(*this);
        // A cancelled touch carries zero for both positions, so listeners can't use them.
        dispatcher_.dispatchTouchCancelled({id, {}, {}});
    }
}

void Director::keyPressed(int keyCode) {
    if (Scene* scene = inputScene()) {
        Busy busy(*this);
        dispatcher_.dispatchKeyPressed(keyCode, scene);
    }
}

void Director::keyReleased(int keyCode) {
    if (Scene* scene = inputScene()) {
        Busy busy(*this);
        dispatcher_.dispatchKeyReleased(keyCode, scene);
    }
}

}  // namespace engine
