#pragma once

#include "engine/geometry.h"

namespace engine {

class Node;
class Renderer;

/// Draws `node` and its visible subtree: children with z < 0 first, then the node, then the
/// others, in draw order. `parentToFrame` maps the parent's coordinates to frame pixels;
/// `parentOpacity` is the ancestors' combined opacity, 0-1.
void visit(const Node& node, Renderer& renderer, const Affine& parentToFrame, float parentOpacity);

}  // namespace engine
