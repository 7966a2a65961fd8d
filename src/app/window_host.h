#pragma once

#include "app/options.h"
#include "app/run_paths.h"

namespace app {

/// The game in a window with real sound, until the window is closed or the game hands the back
/// key to the host. Returns the exit status: 0, or 1 when no display is available.
int runWindow(const Options& options, const RunPaths& paths);

}  // namespace app
