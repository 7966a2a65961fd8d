/*
 * Picks a window size that stays within the usable area and is never less than one pixel a side,
 * whether or not a size was requested.
 */
#include "app/desktop/window_fit.h"

#include <algorithm>

namespace app {

namespace {

constexpr int kDesignWidthUnits = 3;
constexpr int kDesignHeightUnits = 4;

}  // namespace

WindowFit fitWindow(PixelSize usable, std::optional<PixelSize> requested) {
    const PixelSize area{std::max(1, usable.width), std::max(1, usable.height)};
    if (!requested) {
        // Whole multiples of 3 x 4 keep the shape exact, so the design width stays 768.
        const int unit =
            std::max(1, std::min(area.width / kDesignWidthUnits, area.height / kDesignHeightUnits));
        // A 1920 x 1040 area gives min(640, 260) = 260 units, so 780 x 1040.
        return {{unit * kDesignWidthUnits, unit * kDesignHeightUnits}, false};
    }
    if (requested->width <= area.width && requested->height <= area.height) {
        return {*requested, false};
    }
    // The tighter side decides for both: 1000 x 500 in 800 x 600 scales by min(0.8, 1.2) to 800 x
    // 400.
    const double scale = std::min(static_cast<double>(area.width) / requested->width,
                                  static_cast<double>(area.height) / requested->height);
    // The small addend keeps a product just under a whole number from losing a pixel to
    // truncation.
    const auto side = [scale](int length) {
        return std::max(1, static_cast<int>(length * scale + 1e-9));
    };
    return {{side(requested->width), side(requested->height)}, true};
}

}  // namespace app
