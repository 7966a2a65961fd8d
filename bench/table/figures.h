#pragma once

#include <vector>

#include "table/table.h"

namespace bench {

/// Whole frames of the four screens at 576 x 1024 and 1080 x 1920, ours against the floor.
std::vector<Row> frameRows();
/// Heap allocations per frame on each screen, from its second frame on.
std::vector<Row> allocationRows();
/// The engine's update alone, level 18 in play and the idle home screen.
std::vector<Row> updateRows();
/// Building a level scene, and the longest frame around opening a level from the level select.
std::vector<Row> sceneRows();

}  // namespace bench
