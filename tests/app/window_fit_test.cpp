#include "app/desktop/window_fit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using app::PixelSize;

std::string text(PixelSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

TEST(WindowFitTest, DefaultIsTheLargestThreeByFourAndLargeRequestsShrinkKeepingTheirShape) {
    struct Case {
        PixelSize usable;
        std::optional<PixelSize> requested;
        PixelSize expected;
        bool shrunk;
    };
    const std::optional<PixelSize> none;
    const Case cases[] = {
        // Default: whole 3 x 4 units, limited by the height or by the width.
        {{800, 1100}, none, {798, 1064}, false},
        {{1920, 1050}, none, {786, 1048}, false},
        {{2560, 1400}, none, {1050, 1400}, false},
        {{600, 1900}, none, {600, 800}, false},
        {{768, 1024}, none, {768, 1024}, false},
        // Requests that fit are kept as they are, whatever their shape.
        {{800, 1100}, PixelSize{576, 1024}, {576, 1024}, false},
        {{800, 1100}, PixelSize{800, 1100}, {800, 1100}, false},
        {{1920, 1050}, PixelSize{1000, 200}, {1000, 200}, false},
        // Larger ones are scaled down to fit with their aspect kept.
        {{800, 1100}, PixelSize{1080, 1920}, {618, 1100}, true},
        {{1920, 1050}, PixelSize{1080, 1920}, {590, 1050}, true},
        {{800, 1100}, PixelSize{1600, 1000}, {800, 500}, true},
        {{800, 1100}, PixelSize{801, 10}, {800, 9}, true},
        {{1920, 1050}, PixelSize{7680, 4200}, {1920, 1050}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("display " + text(c.usable) + ", asked " +
                     (c.requested ? text(*c.requested) : std::string("nothing")));
        const app::WindowFit fit = app::fitWindow(c.usable, c.requested);
        EXPECT_EQ(text(fit.size), text(c.expected));
        EXPECT_EQ(fit.shrunk, c.shrunk);
    }
}

}  // namespace
