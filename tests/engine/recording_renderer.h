#pragma once

#include <string>
#include <vector>

#include "engine/services.h"

namespace engine_tests {

/// Records every quad (with its picture's name) and every filled rectangle, in call order.
class RecordingRenderer : public engine::Renderer {
  public:
    struct DrawnQuad {
        std::string picture;
        engine::Quad quad;
    };
    struct FilledRect {
        float x, y, width, height;
        engine::Color4B color;
    };

    std::vector<DrawnQuad> quads;
    std::vector<FilledRect> fills;

    // A batch is split into one entry per quad, so a call with three quads adds three and a count
    // of 0 adds none.
    void drawQuads(const engine::Picture& picture, const engine::Quad* list, std::size_t count,
                   engine::BlendMode /*blend*/) override {
        for (std::size_t i = 0; i < count; ++i) {
            quads.push_back({picture.name, list[i]});
        }
    }
    void fillRect(float x, float y, float width, float height, engine::Color4B color) override {
        fills.push_back({x, y, width, height, color});
    }
    // Repeats are kept: a picture drawn as three quads is named three times.
    std::vector<std::string> pictures() const {
        std::vector<std::string> names;
        for (const auto& q : quads) {
            names.push_back(q.picture);
        }
        return names;
    }
};

}  // namespace engine_tests
