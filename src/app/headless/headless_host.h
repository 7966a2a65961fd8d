#pragma once

#include "app/host/options.h"
#include "app/host/sdl/run_paths.h"

namespace app {

/// The headless run of `options`: opens the script, launches the game and plays the script.
/// Returns the exit status (0 done, 2 missing script or a bad line).
int runHeadless(const Options& options, const RunPaths& paths);

}  // namespace app
