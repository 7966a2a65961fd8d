#pragma once

#include <optional>
#include <string>

namespace app {

/// The renderer string of the system's OpenGL driver, read from a hidden window's context;
/// empty when there is no OpenGL, or no GPU device for one to run on. Needs SDL's video
/// subsystem.
std::optional<std::string> probeOpenGlRenderer();

}  // namespace app
