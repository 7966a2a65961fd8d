#pragma once

#include <vector>

#include "engine/geometry.h"
#include "engine/services.h"

namespace app {

/// Fills the surface outside the frame `frame` (surface pixels, origin top-left): the bands above
/// and below in the first and last of `edges` (the colours down the background's side edges, top
/// first), the bands beside the frame in those colours at their heights. Dark blue without edges.
void drawFrameBands(engine::Renderer& renderer, engine::Size surface, engine::Rect frame,
                    const std::vector<engine::Color3B>& edges);

/// The frame leaves no part of the surface uncovered: there are no bands to draw.
bool frameCoversSurface(engine::Size surface, engine::Rect frame);

/// The edge colours of the running screen's background picture, from the art book of the
/// engine's services; empty when there are none.
const std::vector<engine::Color3B>& runningBackgroundEdges();

}  // namespace app
