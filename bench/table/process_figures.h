#pragma once

#include <vector>

#include "table/table.h"

namespace bench {

/// Process start to the first presented window frame (under the X display in DISPLAY, SDL's
/// software renderer), ours beside the floor program.
std::vector<Row> startUpRows();
/// Wall time of a headless play-through of all 35 levels, ours beside the same run with the
/// picture decoder stubbed out.
std::vector<Row> playThroughRows();
/// Peak resident memory of a headless play-through of all 35 levels, ours beside the floor.
std::vector<Row> memoryRows();

}  // namespace bench
