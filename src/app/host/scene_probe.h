#pragma once

#include <string_view>

#include "engine/geometry.h"
#include "engine/scene.h"

namespace app {

// Reading the running screen the way a player's eye would: its named nodes, where they are and
// how they look.

/// The screen (layer) of the newest scene, or null.
engine::Layer* runningLayer();

/// The first node named `name` among `root`'s descendants, depth first; null when none.
const engine::Node* findNamedNode(const engine::Node& root, std::string_view name);

/// From the coordinates of `node`'s parent to `layer`'s.
engine::Affine parentToLayer(const engine::Node& node, const engine::Layer& layer);

/// A box in a layer's coordinates, by its corners.
struct LayerBox {
    engine::Vec2 low, high;

    engine::Vec2 centre() const { return {(low.x + high.x) / 2, (low.y + high.y) / 2}; }
    /// Boxes that only touch at an edge count as overlapping, as the game's hit test has it.
    bool overlaps(const LayerBox& other) const {
        return low.x <= other.high.x && other.low.x <= high.x && low.y <= other.high.y &&
               other.low.y <= high.y;
    }
};

/// `node`'s bounding box in `layer`'s coordinates: the box around its mapped corners.
LayerBox boxInLayer(const engine::Node& node, const engine::Layer& layer);

/// A point in `layer`'s coordinates as window pixels (origin top-left, y down).
engine::Vec2 layerToWindow(const engine::Layer& layer, engine::Vec2 point);

}  // namespace app
