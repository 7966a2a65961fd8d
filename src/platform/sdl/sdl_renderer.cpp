#include "platform/sdl/sdl_renderer.h"

#include <algorithm>

#include "engine/log.h"
#include "platform/sdl/sdl_picture.h"

namespace platform {

namespace {

// Texture coordinates of the quad corners: bottom-left, bottom-right, top-right, top-left.
constexpr SDL_FPoint kCornerUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
// Two triangles per quad, split along one of the two diagonals.
constexpr int kSplitBottomLeftTopRight[6] = {0, 1, 2, 0, 2, 3};
constexpr int kSplitBottomRightTopLeft[6] = {1, 2, 3, 1, 3, 0};

/// SDL's software renderer copies an axis-aligned quad pixel for pixel only when its triangles
/// share the on-screen top-left to bottom-right diagonal; otherwise it rasterises triangles that
/// can land a texel off. Other renderers draw both splits alike.
const int* triangleCorners(const engine::Quad& quad) {
    const engine::Vec2 diagonal{quad.corner[2].x - quad.corner[0].x,
                                quad.corner[2].y - quad.corner[0].y};
    return diagonal.x * diagonal.y > 0 ? kSplitBottomLeftTopRight : kSplitBottomRightTopLeft;
}

Uint8 unpremultiply(Uint8 channel, Uint8 alpha) {
    return static_cast<Uint8>(std::min(255, (channel * 255 + alpha / 2) / alpha));
}

SDL_BlendMode sdlBlend(engine::BlendMode blend) {
    return blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

/// Premultiplied drawing blends (ONE, ONE_MINUS_SRC_ALPHA) a premultiplied picture tinted by a
/// colour already multiplied by its alpha. On our straight-alpha pictures, straight alpha blending
/// with that colour divided back by its alpha gives the very same result, and needs no custom
/// blend mode, which SDL's software renderer lacks, so windowed and headless frames match.
SDL_Color vertexColor(engine::Color4B color, engine::BlendMode blend) {
    if (blend != engine::BlendMode::PremultipliedAlpha) {
        return {color.r, color.g, color.b, color.a};
    }
    if (color.a == 0) {
        return {0, 0, 0, 0};
    }
    return {unpremultiply(color.r, color.a), unpremultiply(color.g, color.a),
            unpremultiply(color.b, color.a), color.a};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, entry] : textures_) {
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
    }
}

void SdlRenderer::drawQuads(const engine::Picture& picture, const engine::Quad* quads,
                            std::size_t count, engine::BlendMode blend) {
    const auto* sdlPicture = dynamic_cast<const SdlPicture*>(&picture);
    if (sdlPicture == nullptr || count == 0) {
        return;
    }
    bool temporary = false;
    SDL_Texture* texture = this->texture(*sdlPicture, temporary);
    if (texture == nullptr) {
        return;
    }
    SDL_SetTextureBlendMode(texture, sdlBlend(blend));

    vertices_.clear();
    for (std::size_t q = 0; q < count; ++q) {
        const engine::Quad& quad = quads[q];
        const SDL_Color color = vertexColor(quad.color, blend);
        const int* corners = triangleCorners(quad);
        for (int i = 0; i < 6; ++i) {
            const int corner = corners[i];
            vertices_.push_back(
                {{quad.corner[corner].x, quad.corner[corner].y}, color, kCornerUv[corner]});
        }
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       nullptr, 0);
    if (temporary) {
        SDL_DestroyTexture(texture);
    }
}

void SdlRenderer::fillRect(float x, float y, float width, float height, engine::Color4B color) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    const SDL_FRect rect{x, y, width, height};
    SDL_RenderFillRectF(renderer_, &rect);
}

SDL_Texture* SdlRenderer::texture(const SdlPicture& picture, bool& temporary) {
    auto found = textures_.find(picture.id());
    if (found != textures_.end()) {
        return found->second.texture;
    }
    // A miss is the moment a new picture arrives; pictures dropped since the last one let go of
    // their textures here, so the cache holds no more than the live pictures plus those.
    dropGoneTextures();
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, picture.surface());
    if (texture == nullptr) {
        engine::log("picture \"%s\" cannot be drawn: %s", picture.name.c_str(), SDL_GetError());
    }
    std::weak_ptr<const SdlPicture> owner = picture.weak_from_this();
    if (owner.expired()) {
        // Not held by a shared pointer: nothing tells when it goes, so it is not cached.
        temporary = texture != nullptr;
        return texture;
    }
    textures_.emplace(picture.id(), Entry{std::move(owner), texture});
    return texture;
}

void SdlRenderer::dropGoneTextures() {
    std::erase_if(textures_, [](const auto& item) {
        const Entry& entry = item.second;
        if (!entry.owner.expired()) {
            return false;
        }
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
        return true;
    });
}

}  // namespace platform
