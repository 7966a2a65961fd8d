#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/services.h"

namespace platform {

class SdlPicture;

/// Draws the engine's quads and rectangles with an SDL renderer (hardware or software).
/// Textures are made once per picture and dropped once the picture is gone.
class SdlRenderer : public engine::Renderer {
  public:
    /// `renderer` must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Pictures that are not SdlPictures have no pixels and are not drawn.
    void drawQuads(const engine::Picture& picture, const engine::Quad* quads, std::size_t count,
                   engine::BlendMode blend) override;
    void fillRect(float x, float y, float width, float height, engine::Color4B color) override;

    /// Textures held for pictures, including ones whose picture has gone since the last upload.
    std::size_t cachedTextures() const { return textures_.size(); }

  private:
    struct Entry {
        std::weak_ptr<const SdlPicture> owner;
        SDL_Texture* texture = nullptr;
    };

    /// Null when the picture cannot be uploaded (logged once per picture).
    SDL_Texture* texture(const SdlPicture& picture, bool& temporary);
    void dropGoneTextures();

    SDL_Renderer* renderer_;
    std::unordered_map<std::uint64_t, Entry> textures_;
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace platform
