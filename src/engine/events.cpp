#include "engine/events.h"

#include <algorithm>
#include <unordered_map>

#include "engine/node.h"

namespace engine {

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

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addTouchListener(std::unique_ptr<TouchListener> listener, Node* target) {
    if (!listener || !target) {
        return;
    }
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->touch = std::move(listener);
    entries_.push_back(std::move(entry));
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
}

void EventDispatcher::pauseEventListenersForTarget(Node* target) {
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
        entry->alive = false;
        return true;
    });
    std::erase_if(claims_, [](const Claim& claim) { return !claim.entry->alive; });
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

std::vector<Node*> EventDispatcher::priorityOrder(Node* scene) const {
    // Draw visit order (children below, the node, children above), then reversed.
    std::vector<Node*> order;
    auto visit = [&order](auto& self, Node* node) -> void {
        const std::vector<Node*> children = node->childrenInDrawOrder();
        auto above = std::find_if(children.begin(), children.end(),
                                  [](const Node* child) { return child->zOrder() >= 0; });
        for (auto it = children.begin(); it != above; ++it) {
            self(self, *it);
        }
        order.push_back(node);
        for (auto it = above; it != children.end(); ++it) {
            self(self, *it);
        }
    };
    if (scene) {
        visit(visit, scene);
    }
    std::reverse(order.begin(), order.end());
    return order;
}

std::vector<EventDispatcher::EntryPtr> EventDispatcher::listenersOf(Node* scene) const {
    const std::vector<Node*> order = priorityOrder(scene);
    std::unordered_map<const Node*, std::size_t> rank;
    for (std::size_t i = 0; i < order.size(); ++i) {
        rank.emplace(order[i], i);
    }
    std::vector<EntryPtr> listeners;
    for (const auto& entry : entries_) {
        if (rank.contains(entry->target)) {
            listeners.push_back(entry);
        }
    }
    std::stable_sort(listeners.begin(), listeners.end(), [&](const EntryPtr& l, const EntryPtr& r) {
        return rank.at(l->target) < rank.at(r->target);
    });
    return listeners;
}

bool EventDispatcher::canReceive(const Entry& entry) const {
    return entry.alive && !isPausedForTarget(entry.target);
}

void EventDispatcher::dispatchTouchBegan(const Touch& touch, Node* scene) {
    // A touch id starts afresh: claims left by a touch whose end was never delivered go.
    std::erase_if(claims_, [&](const Claim& claim) { return claim.touchId == touch.id; });
    for (const EntryPtr& entry : listenersOf(scene)) {
        if (!entry->touch || !canReceive(*entry) || !entry->touch->onTouchBegan) {
            continue;
        }
        if (!entry->touch->onTouchBegan(touch)) {
            continue;
        }
        if (entry->alive) {
            claims_.push_back({touch.id, entry});
        }
        if (entry->touch->swallowTouches) {
            break;
        }
    }
}

void EventDispatcher::dispatchClaimed(const Touch& touch,
                                      std::function<void(const Touch&)> TouchListener::*callback,
                                      bool release) {
    std::vector<EntryPtr> claimed;
    for (const Claim& claim : claims_) {
        if (claim.touchId == touch.id) {
            claimed.push_back(claim.entry);
        }
    }
    if (release) {
        std::erase_if(claims_, [&](const Claim& claim) { return claim.touchId == touch.id; });
    }
    for (const EntryPtr& entry : claimed) {
        const auto& fn = (*entry->touch).*callback;
        if (canReceive(*entry) && fn) {
            fn(touch);
        }
    }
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

void EventDispatcher::dispatchKeyPressed(int keyCode, Node* scene) {
    for (const EntryPtr& entry : listenersOf(scene)) {
        if (entry->keyboard && canReceive(*entry) && entry->keyboard->onKeyPressed) {
            entry->keyboard->onKeyPressed(keyCode);
        }
    }
}

void EventDispatcher::dispatchKeyReleased(int keyCode, Node* scene) {
    for (const EntryPtr& entry : listenersOf(scene)) {
        if (entry->keyboard && canReceive(*entry) && entry->keyboard->onKeyReleased) {
            entry->keyboard->onKeyReleased(keyCode);
        }
    }
}

}  // namespace engine
