#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/events.h"
#include "engine/node.h"

namespace engine {

/// The root of a screen's tree; the scene runner owns it.
class Scene : public Node {
  public:
    static std::unique_ptr<Scene> create() { return std::make_unique<Scene>(); }
};

/// A plain field of a screen, for the state dump: a flag, a count, a value, a list (index 1
/// first) or a table by name.
using FieldValue =
    std::variant<bool, int, double, std::vector<int>, std::vector<std::pair<std::string, int>>>;

struct Field {
    std::string name;
    FieldValue value;
};

/// A screen: the one child of its scene, holding the screen's nodes and listeners.
class Layer : public Node {
  public:
    /// The screen's class name ("HelloWorld", "Level_Screen", "Level_1"...).
    virtual const char* className() const { return "Layer"; }
    /// The screen's plain fields by their names.
    virtual std::vector<Field> fields() const { return {}; }

    /// Callbacks of the screen's own listeners (attached by listenForTouches / listenForKeys).
    virtual bool onTouchBegan(const Touch& /*touch*/) { return true; }
    virtual void onTouchMoved(const Touch& /*touch*/) {}
    virtual void onTouchEnded(const Touch& /*touch*/) {}
    virtual void onTouchCancelled(const Touch& /*touch*/) {}
    virtual void onKeyReleased(int /*keyCode*/) {}

  protected:
    /// Attaches a keyboard listener to this layer whose key releases go to onKeyReleased().
    void listenForKeys();
    /// Attaches a one-by-one touch listener to this layer, not swallowing touches, whose callbacks
    /// are the onTouch methods.
    void listenForTouches();
};

/// A screen's factory: constructs T from `args` and runs its set-up (`bool init()`); null when
/// that fails.
template <class T, class... Args>
std::unique_ptr<T> createLayer(Args&&... args) {
    auto layer = std::make_unique<T>(std::forward<Args>(args)...);
    if (!layer->init()) {
        return nullptr;
    }
    return layer;
}

/// A new scene holding a freshly built screen of class T, constructed from `args`, as its only
/// child.
template <class T, class... Args>
std::unique_ptr<Scene> createSceneWith(Args&&... args) {
    auto scene = Scene::create();
    scene->addChild(createLayer<T>(std::forward<Args>(args)...));
    return scene;
}

}  // namespace engine
