#pragma once

#include "app/host/options.h"
#include "app/host/sdl/run_paths.h"
#include "platform/sdl/sdl_picture_source.h"

namespace app {

/// The headless run of `options`: opens the script, launches the game and plays the script.
/// Returns the exit status (0 done, 2 missing script or a bad line, kUnsavedExitStatus when the
/// run ends with progress it could not save). Pictures are decoded only when drawn (a
/// screenshot); the benchmarks pass a decoder that never decodes.
int runHeadless(const Options& options, const RunPaths& paths,
                const platform::PictureDecoder& pictures = platform::decodeSdlPictureWhenDrawn);

}  // namespace app
