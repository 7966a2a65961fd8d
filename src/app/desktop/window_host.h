#pragma once

#include "app/desktop/window_loop.h"
#include "app/host/options.h"
#include "app/host/sdl/run_paths.h"

namespace app {

/// The file in the data directory that holds the last window session's recording.
inline constexpr const char* kLastSessionFile = "last-session.txt";

/// The game in a window with real sound, until the window is closed or the game hands the back
/// key to the host. The session is recorded (`Options::record`, else `kLastSessionFile` in the
/// data directory). Returns the exit status: 0; 1 when no display is available or the autoplay
/// failed; 2 when the trace or the recording asked for cannot be written; kUnsavedExitStatus when
/// the session ends with progress it could not save (the player is told in a message box).
int runWindow(const Options& options, const RunPaths& paths, const WindowHooks& hooks = {});

}  // namespace app
