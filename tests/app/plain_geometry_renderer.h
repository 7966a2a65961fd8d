#pragma once

// The first drawing path, kept as the tests' oracle: every quad handed to SDL as two textured
// triangles of the picture at its own size, SDL scaling, turning and blending while it draws.

#include <SDL.h>

#include <unordered_map>
#include <vector>

#include "engine/services.h"

namespace app_test {

class PlainGeometryRenderer : public engine::Renderer {
  public:
    explicit PlainGeometryRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~PlainGeometryRenderer() override;
    PlainGeometryRenderer(const PlainGeometryRenderer&) = delete;
    PlainGeometryRenderer& operator=(const PlainGeometryRenderer&) = delete;

    void drawQuads(const engine::Picture& picture, const engine::Quad* quads, std::size_t count,
                   engine::BlendMode blend) override;
    void fillRect(float x, float y, float width, float height, engine::Color4B color) override;

  private:
    SDL_Renderer* renderer_;
    /// Textures by picture; the pictures outlive this renderer in the tests.
    std::unordered_map<const engine::Picture*, SDL_Texture*> textures_;
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace app_test
