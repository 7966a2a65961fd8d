#pragma once

#include <filesystem>
#include <ostream>

#include "table/frame_recorder.h"

namespace bench {

/// Writes the recorded frames as the floor program's list lines ("picture FILE", then for each
/// frame "frame", "sprite ...", "fill ..."): asset pictures by their file, pictures made in
/// memory written as PNG files into `dir`.
void writeFrameList(std::ostream& list, const FrameRecorder& recorder,
                    const std::filesystem::path& dir);

/// Only the "picture FILE" lines.
void writePictures(std::ostream& list, const FrameRecorder& recorder,
                   const std::filesystem::path& dir);

}  // namespace bench
