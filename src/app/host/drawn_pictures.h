#pragma once

#include <map>
#include <string>

#include "engine/services.h"

namespace app {

/// A renderer that passes everything on to another and notes, per picture file, the last quad
/// drawn with it: what the screens table measures (how large a button is drawn, in which shape,
/// and how many of its picture's pixels fall on each pixel of the surface).
class DrawnPictures : public engine::Renderer {
  public:
    struct Drawn {
        /// Side lengths of the quad on the surface, pixels.
        float width = 0;
        float height = 0;
        /// The picture's own pixels.
        int pixelWidth = 0;
        int pixelHeight = 0;
    };

    explicit DrawnPictures(engine::Renderer& inner) : inner_(inner) {}

    void drawQuads(const engine::Picture& picture, const engine::Quad* quads, std::size_t count,
                   engine::BlendMode blend) override;
    void fillRect(float x, float y, float width, float height, engine::Color4B color) override;

    const std::map<std::string, Drawn>& drawn() const { return drawn_; }
    /// One JSON object: picture file to {"w", "h", "pw", "ph"}.
    std::string json() const;

  private:
    engine::Renderer& inner_;
    std::map<std::string, Drawn> drawn_;
};

}  // namespace app
