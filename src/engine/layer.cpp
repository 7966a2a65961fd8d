/*
 * Connects a layer's key and touch handlers to the event dispatcher. The listeners' lambdas hold a
 * bare pointer to the layer, so they must not outlive it; the layer is passed along as their
 * target.
 */
#include "engine/director.h"
#include "engine/scene.h"

namespace engine {

void Layer::listenForKeys() {
    auto keys = std::make_unique<KeyboardListener>();
    keys->onKeyReleased = [this](int keyCode) { onKeyReleased(keyCode); };
    Director::instance().eventDispatcher().addKeyboardListener(std::move(keys), this);
}

void Layer::listenForTouches() {
    auto touches = std::make_unique<TouchListener>();
    // Unlike a Menu's listener, this one is not set to swallow touches.
    touches->swallowTouches = false;
    touches->onTouchBegan = [this](const Touch& touch) { return onTouchBegan(touch); };
    touches->onTouchMoved = [this](const Touch& touch) { onTouchMoved(touch); };
    touches->onTouchEnded = [this](const Touch& touch) { onTouchEnded(touch); };
    touches->onTouchCancelled = [this](const Touch& touch) { onTouchCancelled(touch); };
    Director::instance().eventDispatcher().addTouchListener(std::move(touches), this);
}

}  // namespace engine
