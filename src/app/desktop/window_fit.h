#pragma once

#include <optional>

namespace app {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct WindowFit {
    PixelSize size;
    /// True when the size asked for was larger than the display and was shrunk to fit it.
    bool shrunk = false;
};

/// The window size for a display whose usable area is `usable`. Without a request: the largest
/// 3:4 size (the design's 768 x 1024 shape) that fits, so the art shows as drawn. A request
/// that fits is kept; a larger one is scaled down to fit, keeping its aspect.
WindowFit fitWindow(PixelSize usable, std::optional<PixelSize> requested);

}  // namespace app
