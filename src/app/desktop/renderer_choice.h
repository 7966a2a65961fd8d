#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/host/options.h"

namespace app {

/// Which of SDL's renderers draws the window.
enum class RendererKind { Gpu, Software };

/// True for OpenGL drivers that rasterise on the CPU (llvmpipe, softpipe, swrast and the like):
/// drawing through them costs more than SDL's own software renderer.
bool isSoftwareRasteriser(std::string_view openGlRenderer);

/// The renderer to use. `openGlRenderer` is the driver's renderer string, or empty when the
/// system has no OpenGL; only a real GPU gets the GPU renderer unless one kind is forced.
RendererKind chooseRenderer(RendererRequest request,
                            const std::optional<std::string>& openGlRenderer);

/// "gpu" or "software".
const char* rendererWord(RendererKind kind);

}  // namespace app
