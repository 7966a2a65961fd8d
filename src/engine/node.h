#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Action;
class Renderer;

/// A node of the scene graph. A parent owns its children; actions and timers belong to the node
/// they run on and die with it. Positions are the node's centre in its parent's coordinates.
class Node {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    /// The word the state dump uses: "node", "sprite", "label", "particles", "button", "menu".
    virtual const char* typeName() const { return "node"; }

    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    void setPosition(Vec2 position) { position_ = position; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }

    void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScale(float scaleX, float scaleY) { scaleX_ = scaleX, scaleY_ = scaleY; }
    void setScaleX(float scale) { scaleX_ = scale; }
    void setScaleY(float scale) { scaleY_ = scale; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }

    /// Degrees, clockwise on screen.
    void setRotation(float degrees) { rotation_ = degrees; }
    float rotation() const { return rotation_; }

    /// A hidden node is not drawn but keeps its bounding box, actions and timers.
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    /// 0-255; multiplies into the children's opacity when drawn.
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t opacity() const { return opacity_; }

    /// Unscaled size in design units (a sprite's picture size).
    void setContentSize(Size size) { contentSize_ = size; }
    Size contentSize() const { return contentSize_; }

    /// The content rectangle under scale and rotation, around the position, in the parent's
    /// coordinates.
    Rect boundingBox() const;
    Affine nodeToParentTransform() const;
    /// From this node's coordinates to the coordinates of the tree's root (the scene).
    Affine nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    /// Adds `child` with a z-order (equal z-orders draw in the order added) and returns it; a null
    /// child adds nothing and returns null.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int zOrder = 0) {
        T* raw = child.get();
        if (raw) {
            attachChild(std::unique_ptr<Node>(std::move(child)), zOrder);
        }
        return raw;
    }
    Node* parent() const { return parent_; }
    int zOrder() const { return zOrder_; }
    /// Children in the order added.
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    /// Children sorted by z-order, ties in the order added.
    /// Children sorted by z-order, ties in the order added. Kept between calls and rebuilt only
    /// after a child is added, so drawing a frame allocates nothing.
    const std::vector<Node*>& childrenInDrawOrder() const;

    /// Starts `action` beside those already running; it reads its start state now.
    void runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    std::size_t runningActionCount() const;

    /// Calls `callback` every `interval` seconds, the first time one interval from now, carrying
    /// overshoot into the next period. If `key` is already scheduled only its interval changes.
    void schedule(const std::string& key, std::function<void(float)> callback, float interval);
    /// Calls `callback` once after `delay` seconds (0 = on the next frame). If `key` is already
    /// waiting only its delay changes.
    void scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    /// Frame steps, called by the scene runner for every node of a running scene.
    void stepActions(float dt);
    void stepTimers(float dt);

    /// One frame's timer step over a whole tree; the scene runner holds one around it. Timers
    /// requested while it lasts first count time from the next pass. A stepTimers call outside
    /// any pass is a pass of its own.
    class TimerPass {
      public:
        TimerPass();
        ~TimerPass();
        TimerPass(const TimerPass&) = delete;
        TimerPass& operator=(const TimerPass&) = delete;

      private:
        bool owner_;
    };
    /// Built-in per-frame behaviour (particle emitters), run in the action step.
    virtual void update(float /*dt*/) {}

    /// Draws this node only (not its children). `toFrame` maps node coordinates to frame pixels;
    /// `opacity` is the node's opacity times its ancestors', 0-1.
    virtual void draw(Renderer& /*renderer*/, const Affine& /*toFrame*/, float /*opacity*/) const {}

  private:
    struct Timer;
    void attachChild(std::unique_ptr<Node> child, int zOrder);
    void addTimer(const std::string& key, std::function<void(float)> callback, float interval,
                  bool repeat);
    /// Moves finished timers from `timers_` to `spareTimers_`.
    void dropFinishedTimers();

    std::string name_;
    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Size contentSize_;
    int zOrder_ = 0;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    mutable std::vector<Node*> drawOrder_;
    mutable bool drawOrderStale_ = false;
    std::vector<std::unique_ptr<Action>> actions_;
    std::vector<std::unique_ptr<Timer>> timers_;
    /// Finished timers, cleared, for the next request.
    std::vector<std::unique_ptr<Timer>> spareTimers_;
    /// Nesting depth of stepTimers; finished timers are removed only at depth 0.
    int timerDepth_ = 0;
};

}  // namespace engine
