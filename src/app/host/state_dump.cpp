/*
 * Takes a JSON snapshot of the running game and prints it as one line. The clock and audio come
 * from the DumpContext, the rest from the director, the globals and the running layer, whose node
 * tree is walked recursively. Keys keep the order they are added in, so the order of statements is
 * the order of the output. Without a running layer the same top-level keys appear, with a null
 * scene and empty fields and nodes.
 */
#include "app/host/state_dump.h"

#include <cmath>
#include <type_traits>

#include "app/host/float_text.h"
#include "app/host/scene_probe.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "shell/design_space.h"
#include "shell/globals.h"

namespace app {

namespace {

using json = nlohmann::ordered_json;

/// A whole number as an integer, anything else in its shortest float form.
json number(float value) {
    // The finite test and the limit come before the cast, which is undefined for values an int64
    // cannot hold. 3.0f prints as 3; 2.5f goes on to floatAsDecimal.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e9f) {
        return static_cast<std::int64_t>(value);
    }
    return floatAsDecimal(value);
}

/// Doubles that hold a float's value print as the float does (1.1f as 1.1).
json number(double value) {
    const auto asFloat = static_cast<float>(value);
    // The double 0.1 has no exact float, so it fails this round trip and is kept as a double.
    if (static_cast<double>(asFloat) == value) {
        return number(asFloat);
    }
    return value;
}

json fieldValue(const engine::FieldValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) {
                return number(v);
            } else if constexpr (std::is_same_v<T, std::vector<std::pair<std::string, int>>>) {
                // Pairs become an object keyed by name instead of an array of arrays; a repeated
                // key keeps its last value.
                json table = json::object();
                for (const auto& [key, entry] : v) {
                    table[key] = entry;
                }
                return table;
            } else {
                // Other alternatives convert directly, so a type added to FieldValue must be one
                // the JSON library can take.
                return v;
            }
        },
        value);
}

struct Scale {
    float x = 1, y = 1;
};

json nodeEntry(const engine::Node& node, const engine::Layer& layer, Scale scale) {
    // position() is relative to the parent, so it is carried through the parent's transform to get
    // layer coordinates.
    const engine::Vec2 at = parentToLayer(node, layer).apply(node.position());
    const LayerBox box = boxInLayer(node, layer);

    json entry;
    entry["name"] = node.name();
    entry["type"] = node.typeName();
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        entry["picture"] = sprite->pictureName();
    } else if (const auto* button = dynamic_cast<const engine::MenuItemImage*>(&node)) {
        entry["picture"] = button->pictureName();
    } else if (const auto* label = dynamic_cast<const engine::Label*>(&node)) {
        entry["text"] = label->string();
    }
    // x and y are written in design units, while bbox below stays in layer units: with a scale of
    // 1.5, a layer x of 300 is written as 200.
    entry["x"] = number(static_cast<float>(double(at.x) / scale.x));
    entry["y"] = number(static_cast<float>(double(at.y) / scale.y));
    entry["bbox"] = {number(box.low.x), number(box.low.y), number(box.high.x), number(box.high.y)};
    entry["scale"] = {number(node.scaleX()), number(node.scaleY())};
    entry["rotation"] = number(node.rotation());
    entry["opacity"] = int(node.opacity());
    entry["visible"] = node.isVisible();
    entry["z"] = node.zOrder();
    return entry;
}

/// Every named node below `node`, depth first, children in the order added.
void collectNodes(const engine::Node& node, const engine::Layer& layer, Scale scale, json& nodes) {
    for (const auto& child : node.children()) {
        if (!child->name().empty()) {
            nodes.push_back(nodeEntry(*child, layer, scale));
        }
        // Outside the name test, so a named node under an unnamed one is still found.
        collectNodes(*child, layer, scale, nodes);
    }
}

}  // namespace

nlohmann::ordered_json dumpState(const DumpContext& context) {
    auto& director = engine::Director::instance();
    const engine::Size visible = director.visibleSize();
    const Scale scale{visible.width / kDesignWidth, visible.height / kDesignHeight};
    engine::Layer* layer = runningLayer();

    json state;
    state["frame"] = context.frame;
    // Microseconds are plenty, and keep 1/7 s from printing seventeen digits.
    const double seconds = static_cast<double>(context.frame) / context.fps;
    state["time"] = number(std::round(seconds * 1e6) / 1e6);
    state["globals"] = {{"MUSIC", MUSIC},
                        {"IMG_CHANGE", IMG_CHANGE},
                        {"LOAD_ADD", LOAD_ADD},
                        {"LOAD_ADD1", LOAD_ADD1}};
    // Both arms are wrapped in json because a conditional needs one common type.
    state["scene"] = layer ? json(layer->className()) : json(nullptr);
    state["transition"] = director.isInTransition();
    state["visibleSize"] = {number(visible.width), number(visible.height)};
    state["scaleX"] = number(scale.x);
    state["scaleY"] = number(scale.y);
    // The layer is tested first, so the dispatcher is not asked about a null target.
    state["listenersPaused"] = layer && director.eventDispatcher().isPausedForTarget(layer);
    state["music"] = context.audio ? musicWord(context.audio->music()) : "none";
    state["effectsPaused"] = context.audio && context.audio->effectsPaused();

    // Made explicitly so that empty ones print as {} and [], not null.
    json fields = json::object();
    json nodes = json::array();
    if (layer) {
        for (const auto& field : layer->fields()) {
            fields[field.name] = fieldValue(field.value);
        }
        collectNodes(*layer, *layer, scale, nodes);
    }
    state["fields"] = std::move(fields);
    state["nodes"] = std::move(nodes);
    return state;
}

std::string stateLine(const DumpContext& context) {
    // An indent of -1 keeps the dump on one line. The replace handler puts a replacement character
    // where a string is not valid UTF-8; the default handler would throw.
    return dumpState(context).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace app
