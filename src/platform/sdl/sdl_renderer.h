#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/services.h"
#include "platform/sdl/sized_textures.h"
#include "platform/sdl/turned_copy.h"

namespace platform {

class SdlPicture;

/// Draws the engine's quads and rectangles with an SDL renderer (hardware or software).
/// Upright quads are copied 1:1 from textures prepared at their drawn size, opaque pictures
/// without blending; turned or flipped quads are resampled into a scratch texture by the software
/// renderer and drawn as triangles by the others.
class SdlRenderer : public engine::Renderer {
  public:
    /// `renderer` must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Pictures that are not SdlPictures have no pixels and are not drawn.
    void drawQuads(const engine::Picture& picture, const engine::Quad* quads, std::size_t count,
                   engine::BlendMode blend) override;
    void fillRect(float x, float y, float width, float height, engine::Color4B color) override;
    /// After a frame is presented: textures of pictures gone since are let go.
    void endFrame();

    /// Textures held, one per picture and drawn size, including ones whose picture has gone
    /// since the last new texture.
    std::size_t cachedTextures() const { return textures_.size(); }

  private:
    void copy(const SdlPicture& picture, const engine::Quad& quad, engine::BlendMode blend);
    void addTriangles(const engine::Quad& quad, engine::BlendMode blend);
    void drawTriangles(const SdlPicture& picture, engine::BlendMode blend);

    SDL_Renderer* renderer_;
    SizedTextures textures_;
    /// Set for SDL's software renderer only.
    std::unique_ptr<TurnedCopy> turned_;
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace platform
