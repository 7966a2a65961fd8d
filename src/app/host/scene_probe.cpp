/*
 * Finds nodes in the running scene and works out where they lie, changing nothing. A caller takes
 * the layer from `runningLayer`, looks a node up by name, and maps its box into the layer and on
 * to window pixels. The pointers returned are borrowed from the scene tree.
 */
#include "app/host/scene_probe.h"

#include <cmath>

#include "engine/director.h"

namespace app {

engine::Layer* runningLayer() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) {
        return nullptr;
    }
    for (const auto& child : scene->children()) {
        if (auto* layer = dynamic_cast<engine::Layer*>(child.get())) {
            return layer;
        }
    }
    return nullptr;
}

// Never tests `root` itself. A child's whole subtree is searched before its next sibling, so a
// deep match can come before a shallower one.
const engine::Node* findNamedNode(const engine::Node& root, std::string_view name) {
    for (const auto& child : root.children()) {
        if (child->name() == name) {
            return child.get();
        }
        if (const engine::Node* found = findNamedNode(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

engine::Affine parentToLayer(const engine::Node& node, const engine::Layer& layer) {
    const engine::Node* parent = node.parent();
    if (parent == nullptr || parent == &layer) {
        return {};
    }
    return layer.nodeToWorldTransform().inverse().then(parent->nodeToWorldTransform());
}

LayerBox boxInLayer(const engine::Node& node, const engine::Layer& layer) {
    const engine::Affine map = parentToLayer(node, layer);
    const engine::Rect box = node.boundingBox();
    // All four corners are mapped because a parent may be rotated: a unit square turned 45 degrees
    // needs a box about 1.41 wide.
    const engine::Vec2 corners[] = {
        map.apply({box.minX(), box.minY()}), map.apply({box.maxX(), box.minY()}),
        map.apply({box.maxX(), box.maxY()}), map.apply({box.minX(), box.maxY()})};
    engine::Vec2 low = corners[0], high = corners[0];
    for (const auto& corner : corners) {
        low = {std::fmin(low.x, corner.x), std::fmin(low.y, corner.y)};
        high = {std::fmax(high.x, corner.x), std::fmax(high.y, corner.y)};
    }
    return {low, high};
}

engine::Vec2 layerToWindow(const engine::Layer& layer, engine::Vec2 point) {
    const engine::Vec2 drawing = layer.convertToWorldSpace(point);
    const engine::View* view = engine::Director::instance().view();
    // Without a view the point stays in world coordinates.
    return view ? view->designToFrame().apply(drawing) : drawing;
}

}  // namespace app
