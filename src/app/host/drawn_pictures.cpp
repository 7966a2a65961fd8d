/*
 * Measures pictures on their way to the real renderer, changing nothing in the calls it forwards.
 * Each non-empty batch overwrites its picture's entry, and json writes out whatever has been
 * gathered by then.
 */
#include "app/host/drawn_pictures.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace app {

void DrawnPictures::drawQuads(const engine::Picture& picture, const engine::Quad* quads,
                              std::size_t count, engine::BlendMode blend) {
    // An empty batch has no last quad to read; the picture's earlier entry then stays.
    if (count > 0) {
        const engine::Quad& quad = quads[count - 1];
        // Measures along the edge, so a turned quad keeps its true size: an edge running 3 across
        // and 4 down is 5 long.
        const auto side = [](engine::Vec2 a, engine::Vec2 b) {
            return std::hypot(a.x - b.x, a.y - b.y);
        };
        drawn_[picture.name] = {side(quad.corner[0], quad.corner[1]),
                                side(quad.corner[0], quad.corner[3]), picture.width,
                                picture.height};
    }
    inner_.drawQuads(picture, quads, count, blend);
}

void DrawnPictures::fillRect(float x, float y, float width, float height, engine::Color4B color) {
    inner_.fillRect(x, y, width, height, color);
}

std::string DrawnPictures::json() const {
    // Starts as an object so that with nothing drawn the text is {} and not null.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, drawn] : drawn_) {
        out[name] = {{"w", drawn.width},
                     {"h", drawn.height},
                     {"pw", drawn.pixelWidth},
                     {"ph", drawn.pixelHeight}};
    }
    return out.dump();
}

}  // namespace app
