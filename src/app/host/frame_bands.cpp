/*
 * Paints what the frame leaves free on the surface, so that the background seems to go on past its
 * edges. The colours come from the running screen's background picture through the art book, and
 * drawFrameBands turns them into full-width bands above and below and stacked strips at the sides.
 */
#include "app/host/frame_bands.h"

#include <algorithm>
#include <cmath>

#include "app/host/scene_probe.h"
#include "engine/art_book.h"
#include "engine/director.h"
#include "engine/sprite.h"

namespace app {

namespace {

/// The night sky's deepest colour, for screens whose background the art book does not know.
constexpr engine::Color3B kNight{6, 4, 24};

engine::Color4B opaque(engine::Color3B colour) {
    return {colour.r, colour.g, colour.b, 255};
}

}  // namespace

void drawFrameBands(engine::Renderer& renderer, engine::Size surface, engine::Rect frame,
                    const std::vector<engine::Color3B>& edges) {
    static const std::vector<engine::Color3B> night{kNight};
    // The fallback keeps the list non-empty, which front, back and the division by the count below
    // depend on.
    const std::vector<engine::Color3B>& colours = edges.empty() ? night : edges;
    // Clamped to the surface, so a frame reaching past an edge gives no band there.
    const float top = std::max(0.0f, frame.y);
    const float bottom = std::min(surface.height, frame.y + frame.height);
    if (top > 0) {
        renderer.fillRect(0, 0, surface.width, top, opaque(colours.front()));
    }
    if (bottom < surface.height) {
        renderer.fillRect(0, bottom, surface.width, surface.height - bottom,
                          opaque(colours.back()));
    }
    const float left = std::max(0.0f, frame.x);
    const float right = std::min(surface.width, frame.x + frame.width);
    if (left <= 0 && right >= surface.width) {
        return;
    }
    // One strip per colour down the frame's height; whole pixels, so strips neither gap nor
    // overlap.
    const auto count = static_cast<float>(colours.size());
    for (std::size_t k = 0; k < colours.size(); ++k) {
        // Each strip ends on the same rounded value the next one starts from: three colours over a
        // height of 100 give 0 to 33, 33 to 67 and 67 to 100.
        const float from = std::round(top + (bottom - top) * static_cast<float>(k) / count);
        const float to = std::round(top + (bottom - top) * static_cast<float>(k + 1) / count);
        // With more colours than pixel rows, some strips round to no height and are skipped.
        if (to <= from) {
            continue;
        }
        if (left > 0) {
            renderer.fillRect(0, from, left, to - from, opaque(colours[k]));
        }
        if (right < surface.width) {
            renderer.fillRect(right, from, surface.width - right, to - from, opaque(colours[k]));
        }
    }
}

bool frameCoversSurface(engine::Size surface, engine::Rect frame) {
    return frame.x <= 0 && frame.y <= 0 && frame.x + frame.width >= surface.width &&
           frame.y + frame.height >= surface.height;
}

const std::vector<engine::Color3B>& runningBackgroundEdges() {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::vector<engine::Color3B> none;
    const engine::ArtBook* art = engine::Director::instance().services().art;
    const engine::Layer* layer = runningLayer();
    if (art == nullptr || layer == nullptr) {
        return none;
    }
    // A missing node and one that is not a sprite both end as null here, and so give no colours.
    const auto* background =
        dynamic_cast<const engine::Sprite*>(findNamedNode(*layer, "background"));
    return background ? art->edgeColours(background->pictureName()) : none;
}

}  // namespace app
