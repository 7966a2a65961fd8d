#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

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
};

}  // namespace engine
