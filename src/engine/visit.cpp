/*
 * Draws a node tree depth first, handing each node's combined transform and opacity down to its
 * children.
 */
#include "engine/visit.h"

#include <algorithm>

#include "engine/node.h"

namespace engine {

namespace {

void drawInOrder(const Node& node, Renderer& renderer, const Affine& toFrame, float opacity,
                 const auto& children) {
    // The split needs children sorted by z: -2, -1, 0, 3 divides after -1.
    auto above = std::find_if(children.begin(), children.end(),
                              [](const auto& child) { return child->zOrder() >= 0; });
    for (auto it = children.begin(); it != above; ++it) {
        visit(**it, renderer, toFrame, opacity);
    }
    node.draw(renderer, toFrame, opacity);
    for (auto it = above; it != children.end(); ++it) {
        visit(**it, renderer, toFrame, opacity);
    }
}

}  // namespace

void visit(const Node& node, Renderer& renderer, const Affine& parentToFrame, float parentOpacity) {
    if (!node.isVisible()) {
        return;
    }
    const Affine toFrame = parentToFrame.then(node.nodeToParentTransform());
    // Full opacity is 255, so a node at 128 under a parent at 0.5 draws at about 0.25.
    const float opacity = parentOpacity * static_cast<float>(node.opacity()) / 255;
    drawInOrder(node, renderer, toFrame, opacity, node.childrenInDrawOrder());
}

}  // namespace engine
