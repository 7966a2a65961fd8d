/*
 * Keeps listeners in one flat list and works out their order from the scene tree at each touch
 * start or key event. A touch start records claims, and the later moves and end of that touch go
 * straight to the claimants without walking the tree. Callbacks run over a snapshot of shared
 * entries, so they may add or remove listeners, or start another dispatch, while one is under way.
 * Removal marks an entry dead as well as unlisting it, which is how a running snapshot learns of
 * it.
 */
#include "engine/events.h"

#include <algorithm>

#include "engine/node.h"

namespace engine {

// One attached listener, with either touch or keyboard set and the other null. Shared ownership
// lets a snapshot keep the callbacks in existence while one of them removes its own listener.
struct EventDispatcher::Entry {
    Node* target = nullptr;
    std::unique_ptr<TouchListener> touch;
    std::unique_ptr<KeyboardListener> keyboard;
    /// False once removed; a dispatch holding a snapshot skips it.
    bool alive = true;
};

/// A touch taken by a listener at its beginning.
struct EventDispatcher::Claim {
    int touchId = 0;
    EntryPtr entry;
};

// Defined here because the vectors of the class need the complete Entry and Claim types.
EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addTouchListener(std::unique_ptr<TouchListener> listener, Node* target) {
    if (!listener || !target) {
        return;
    }
    auto entry = std::make_shared<Entry>();
    // The node is held by plain pointer, so its listeners must be removed before it is destroyed.
    entry->target = target;
    entry->touch = std::move(listener);
    entries_.push_back(std::move(entry));
    reserveForDispatch();
}

void EventDispatcher::addKeyboardListener(std::unique_ptr<KeyboardListener> listener,
                                          Node* target) {
    if (!listener || !target) {
        return;
    }
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->keyboard = std::move(listener);
    entries_.push_back(std::move(entry));
    reserveForDispatch();
}

void EventDispatcher::reserveForDispatch() {
    snapshot_.reserve(entries_.size());
    claims_.reserve(entries_.size());
}

void EventDispatcher::pauseEventListenersForTarget(Node* target) {
    // Keeps a target in the list at most once; pauses do not nest, and one resume undoes several.
    if (!isPausedForTarget(target)) {
        paused_.push_back(target);
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target) {
    std::erase(paused_, target);
}

bool EventDispatcher::isPausedForTarget(const Node* target) const {
    return std::find(paused_.begin(), paused_.end(), target) != paused_.end();
}

void EventDispatcher::removeEventListenersForTarget(const Node* target) {
    std::erase_if(entries_, [&](const EntryPtr& entry) {
        if (entry->target != target) {
            return false;
        }
        // Must be set before the claims are swept, since that sweep goes by this flag.
        entry->alive = false;
        return true;
    });
    std::erase_if(claims_, [](const Claim& claim) { return !claim.entry->alive; });
    // Otherwise a later node created at the same address would start out paused.
    std::erase(paused_, target);
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& entry : entries_) {
        entry->alive = false;
    }
    entries_.clear();
    claims_.clear();
    paused_.clear();
}

void EventDispatcher::collectListenersOf(Node* scene, std::vector<EntryPtr>& listeners) const {
    // The draw visit order (children below, the node, children above) walked backwards, so the
    // node drawn on top comes first; a node's listeners in the order attached.
    auto visit = [&](auto& self, Node* node) -> void {
        // The search for the first child at zero or above relies on this list being sorted by
        // z-order. For children at -1, 0 and 2 the listeners come out as those of 2, 0, the node
        // itself, then -1.
        const std::vector<Node*>& children = node->childrenInDrawOrder();
        auto above = std::find_if(children.begin(), children.end(),
                                  [](const Node* child) { return child->zOrder() >= 0; });
        for (auto it = children.end(); it != above;) {
            self(self, *--it);
        }
        for (const auto& entry : entries_) {
            if (entry->target == node) {
                listeners.push_back(entry);
            }
        }
        for (auto it = above; it != children.begin();) {
            self(self, *--it);
        }
    };
    if (scene) {
        visit(visit, scene);
    }
}

template <class Fill, class Deliver>
void EventDispatcher::withSnapshot(const Fill& fill, const Deliver& deliver) {
    // Taking the buffer leaves the member empty, so a dispatch nested in a callback fills a
    // separate one and leaves this list untouched.
    std::vector<EntryPtr> snapshot = std::move(snapshot_);
    snapshot.clear();
    fill(snapshot);
    deliver(snapshot);
    // Releases the entries now; one removed during delivery is destroyed here if nothing else
    // holds it.
    snapshot.clear();
    // Keep the larger buffer: a listener attached meanwhile may have reserved a new one.
    if (snapshot.capacity() > snapshot_.capacity()) {
        snapshot_ = std::move(snapshot);
    }
}

bool EventDispatcher::canReceive(const Entry& entry) const {
    // Asked right before each callback, so a pause or removal made by an earlier callback of the
    // same dispatch already counts.
    return entry.alive && !isPausedForTarget(entry.target);
}

void EventDispatcher::dispatchTouchBegan(const Touch& touch, Node* scene) {
    // A touch id starts afresh: claims left by a touch whose end was never delivered go.
    std::erase_if(claims_, [&](const Claim& claim) { return claim.touchId == touch.id; });
    withSnapshot([&](auto& listeners) { collectListenersOf(scene, listeners); },
                 [&](const auto& listeners) {
                     for (const EntryPtr& entry : listeners) {
                         if (!entry->touch || !canReceive(*entry) || !entry->touch->onTouchBegan) {
                             continue;
                         }
                         if (!entry->touch->onTouchBegan(touch)) {
                             continue;
                         }
                         // The callback may have removed its own listener, and a claim added now
                         // would miss the sweep that removal made. Swallowing still applies in
                         // that case, because the touch was accepted.
                         if (entry->alive) {
                             claims_.push_back({touch.id, entry});
                         }
                         // Without swallowing, listeners further down may claim the same touch
                         // too, and each claimant then gets its moves and end.
                         if (entry->touch->swallowTouches) {
                             break;
                         }
                     }
                 });
}

void EventDispatcher::dispatchClaimed(const Touch& touch,
                                      std::function<void(const Touch&)> TouchListener::*callback,
                                      bool release) {
    withSnapshot(
        [&](auto& claimed) {
            for (const Claim& claim : claims_) {
                if (claim.touchId == touch.id) {
                    claimed.push_back(claim.entry);
                }
            }
            // Claims go before the callbacks run, so if a callback starts a new touch with the
            // same id, the new claim is not erased. A paused listener loses its claim here as
            // well, without hearing of the end.
            if (release) {
                std::erase_if(claims_,
                              [&](const Claim& claim) { return claim.touchId == touch.id; });
            }
        },
        [&](const auto& claimed) {
            for (const EntryPtr& entry : claimed) {
                const auto& fn = (*entry->touch).*callback;
                // A claimant need not have set this callback; an empty std::function would throw
                // if called.
                if (canReceive(*entry) && fn) {
                    fn(touch);
                }
            }
        });
}

void EventDispatcher::dispatchTouchMoved(const Touch& touch) {
    dispatchClaimed(touch, &TouchListener::onTouchMoved, false);
}

void EventDispatcher::dispatchTouchEnded(const Touch& touch) {
    dispatchClaimed(touch, &TouchListener::onTouchEnded, true);
}

void EventDispatcher::dispatchTouchCancelled(const Touch& touch) {
    dispatchClaimed(touch, &TouchListener::onTouchCancelled, true);
}

void EventDispatcher::dispatchKey(int keyCode, Node* scene,
                                  std::function<void(int)> KeyboardListener::*callback) {
    withSnapshot(
        [&](auto& listeners) { collectListenersOf(scene, listeners); },
        [&](const auto& listeners) {
            // Keys are not claimed or swallowed: after one listener handles a key, those below
            // still get it. If a callback replaces the scene, the snapshot goes on with the old
            // scene's listeners that are still attached and not paused.
            for (const EntryPtr& entry : listeners) {
                if (entry->keyboard && canReceive(*entry) && (*entry->keyboard).*callback) {
                    ((*entry->keyboard).*callback)(keyCode);
                }
            }
        });
}

void EventDispatcher::dispatchKeyPressed(int keyCode, Node* scene) {
    dispatchKey(keyCode, scene, &KeyboardListener::onKeyPressed);
}

void EventDispatcher::dispatchKeyReleased(int keyCode, Node* scene) {
    dispatchKey(keyCode, scene, &KeyboardListener::onKeyReleased);
}

}  // namespace engine
