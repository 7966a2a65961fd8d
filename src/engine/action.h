#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Node;

/// Something that changes a node over time. Actions are stepped once per frame, in the order
/// they were started on their node.
class Action {
  public:
    /// Actions live in blocks kept per size once freed, so starting an action allocates nothing
    /// once as many of its size have run at the same time.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    virtual ~Action() = default;
    /// Called when the action starts on `target`: reads the start state (e.g. the position).
    virtual void start(Node* target) { target_ = target; }
    /// Advances by `dt` seconds. Returns the time left over past the action's end (0 while it is
    /// still running), so a sequence hands it to its next step.
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;

  protected:
    Node* target_ = nullptr;
};

/// An action with a duration that maps elapsed time to a progress t in [0, 1].
class FiniteAction : public Action {
  public:
    explicit FiniteAction(float duration) : duration_(duration) {}
    float duration() const { return duration_; }
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    /// Applies progress t (0 = start, 1 = end; eased values may leave [0, 1]).
    virtual void update(float t) = 0;

  private:
    float duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

/// Straight move at constant speed from wherever the node is at start to `target`.
class MoveTo : public FiniteAction {
  public:
    static std::unique_ptr<MoveTo> create(float duration, Vec2 target);
    MoveTo(float duration, Vec2 target) : FiniteAction(duration), end_(target) {}
    void start(Node* target) override;
    void update(float t) override;

  private:
    Vec2 begin_, end_;
};

class ScaleTo : public FiniteAction {
  public:
    static std::unique_ptr<ScaleTo> create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY)
        : FiniteAction(duration), endX_(scaleX), endY_(scaleY) {}
    void start(Node* target) override;
    void update(float t) override;

  private:
    float beginX_ = 1, beginY_ = 1, endX_, endY_;
};

/// Turns to `degrees` the short way round.
class RotateTo : public FiniteAction {
  public:
    static std::unique_ptr<RotateTo> create(float duration, float degrees);
    RotateTo(float duration, float degrees) : FiniteAction(duration), end_(degrees) {}
    void start(Node* target) override;
    void update(float t) override;

  private:
    float begin_ = 0, delta_ = 0, end_;
};

/// Runs its steps one after another; each starts when the previous ends and gets its leftover
/// time.
class Sequence : public Action {
  public:
    static std::unique_ptr<Sequence> create(std::vector<std::unique_ptr<FiniteAction>> steps);
    explicit Sequence(std::vector<std::unique_ptr<FiniteAction>> steps);
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return current_ >= steps_.size(); }

  private:
    std::vector<std::unique_ptr<FiniteAction>> steps_;
    std::size_t current_ = 0;
};

/// Builds a sequence from any number of finite actions.
template <class... Steps>
std::unique_ptr<Sequence> makeSequence(std::unique_ptr<Steps>... steps) {
    std::vector<std::unique_ptr<FiniteAction>> list;
    (list.push_back(std::move(steps)), ...);
    return Sequence::create(std::move(list));
}

/// Restarts a sequence each time it ends, carrying leftover time into the next round.
class RepeatForever : public Action {
  public:
    static std::unique_ptr<RepeatForever> create(std::unique_ptr<Sequence> body);
    explicit RepeatForever(std::unique_ptr<Sequence> body) : body_(std::move(body)) {}
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }

  private:
    std::unique_ptr<Sequence> body_;
};

/// Wraps a finite action and reshapes its progress with an easing curve (see easing.h).
class EaseAction : public FiniteAction {
  public:
    using Curve = float (*)(float);
    EaseAction(std::unique_ptr<FiniteAction> inner, Curve curve);
    void start(Node* target) override;
    void update(float t) override;

  private:
    std::unique_ptr<FiniteAction> inner_;
    Curve curve_;
};

struct EaseBackInOut {
    static std::unique_ptr<EaseAction> create(std::unique_ptr<FiniteAction> inner);
};

struct EaseBackOut {
    static std::unique_ptr<EaseAction> create(std::unique_ptr<FiniteAction> inner);
};

}  // namespace engine
