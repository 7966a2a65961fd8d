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
    /// Starts a frame on an output cleared to black. The clear waits for the frame's first
    /// drawing and is left out when that drawing is an opaque picture copied over the whole
    /// output (a screen's background), which would hide every cleared pixel.
    void beginFrame();
    /// Presents the frame (cleared first if nothing was drawn), then as endFrame.
    void present();
    /// After a frame is presented: textures of pictures gone since are let go.
    void endFrame();

    /// Textures held, one per picture and drawn size, including ones whose picture has gone
    /// since the last new texture.
    std::size_t cachedTextures() const { return textures_.size(); }

  private:
    void copy(const SdlPicture& picture, const engine::Quad& quad, engine::BlendMode blend);
    void addTriangles(const engine::Quad& quad, engine::BlendMode blend);
    void drawTriangles(const SdlPicture& picture, engine::BlendMode blend);
    /// The clear beginFrame asked for, unless `area` (a copy without blending) covers the output.
    void clearUnlessCovered(const SDL_FRect* area = nullptr);

    SDL_Renderer* renderer_;
    SizedTextures textures_;
    /// Set for SDL's software renderer only.
    std::unique_ptr<TurnedCopy> turned_;
    std::vector<SDL_Vertex> vertices_;
    bool clearPending_ = false;
};

}  // namespace platform
