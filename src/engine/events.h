#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Node;

/// Key codes the game tests. Other keys arrive with codes of their own, never 6.
enum KeyCode : int {
    kKeyNone = 0,
    kKeyBack = 6,
    kKeyOther = 1000,
};

/// One touch. `viewLocation` is in window pixels with the origin at the top-left corner, as the
/// host reports it; `location` is the same point in drawing coordinates (design units, origin
/// bottom-left).
struct Touch {
    int id = 0;
    Vec2 viewLocation;
    Vec2 location;
};

/// One-by-one touches: a touch whose began callback returns true is claimed by this listener,
/// which then gets its moved, ended and cancelled callbacks.
struct TouchListener {
    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;
    /// A claimed touch is not offered to the listeners below.
    bool swallowTouches = false;
};

struct KeyboardListener {
    std::function<void(int keyCode)> onKeyPressed;
    std::function<void(int keyCode)> onKeyReleased;
};

/// Delivers touches and keys to listeners attached to nodes of the running scene, nodes drawn on
/// top first. Listeners belong to their node and go away with it.
class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();

    /// Attaches with scene-graph priority on `target`.
    void addTouchListener(std::unique_ptr<TouchListener> listener, Node* target);
    void addKeyboardListener(std::unique_ptr<KeyboardListener> listener, Node* target);
    /// Pauses or resumes the listeners attached to `target` itself, not to its children.
    void pauseEventListenersForTarget(Node* target);
    void resumeEventListenersForTarget(Node* target);
    bool isPausedForTarget(const Node* target) const;
    void removeEventListenersForTarget(const Node* target);
    void removeAllEventListeners();

    /// Entry points of the scene runner; `scene` is the scene that may receive input.
    void dispatchTouchBegan(const Touch& touch, Node* scene);
    void dispatchTouchMoved(const Touch& touch);
    void dispatchTouchEnded(const Touch& touch);
    void dispatchTouchCancelled(const Touch& touch);
    void dispatchKeyPressed(int keyCode, Node* scene);
    void dispatchKeyReleased(int keyCode, Node* scene);

  private:
    struct Entry;
    struct Claim;
    using EntryPtr = std::shared_ptr<Entry>;
    /// Appends the listeners of the nodes of `scene` (hidden ones included) to `listeners`, those
    /// of the node drawn on top first: a snapshot, so callbacks may change the listeners.
    void collectListenersOf(Node* scene, std::vector<EntryPtr>& listeners) const;
    /// Grows the dispatch buffers to the listener count, so dispatching allocates nothing.
    void reserveForDispatch();
    bool canReceive(const Entry& entry) const;
    void dispatchClaimed(const Touch& touch,
                         std::function<void(const Touch&)> TouchListener::*callback, bool release);
    void dispatchKey(int keyCode, Node* scene,
                     std::function<void(int)> KeyboardListener::*callback);
    /// Runs `deliver` over a snapshot held in a buffer kept between dispatches, so a dispatch
    /// allocates nothing once the buffer has grown; a dispatch started from a callback gets a
    /// buffer of its own.
    template <class Fill, class Deliver>
    void withSnapshot(const Fill& fill, const Deliver& deliver);

    std::vector<EntryPtr> entries_;
    std::vector<const Node*> paused_;
    std::vector<Claim> claims_;
    /// The buffer of the dispatch snapshots, kept between dispatches.
    std::vector<EntryPtr> snapshot_;
};

}  // namespace engine
