/*
 * Draws quads and filled rectangles through an SDL renderer. A quad batch finds or creates its
 * picture's texture, turns every quad into six vertices, and goes out in one geometry call.
 * Textures stay cached by picture address until destruction; the vertex buffer is refilled per
 * batch.
 */
#include "plain_geometry_renderer.h"

#include <algorithm>

#include "platform/sdl/sdl_picture.h"

namespace app_test {

namespace {

// Indexed like Quad::corner: bottom-left, bottom-right, top-right, top-left, with v growing
// downwards.
constexpr SDL_FPoint kCornerUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
constexpr int kSplitBottomLeftTopRight[6] = {0, 1, 2, 0, 2, 3};
constexpr int kSplitBottomRightTopLeft[6] = {1, 2, 3, 1, 3, 0};

SDL_Color color(engine::Color4B c, engine::BlendMode blend) {
    if (blend != engine::BlendMode::PremultipliedAlpha) {
        return {c.r, c.g, c.b, c.a};
    }
    // A zero alpha would divide by zero below.
    if (c.a == 0) {
        return {0, 0, 0, 0};
    }
    // Undoes the premultiplication, since SDL_BLENDMODE_BLEND multiplies by alpha itself. Rounds
    // to nearest: 64 at alpha 128 gives 16384 / 128 = 128. A channel above alpha is capped at 255.
    auto straight = [&](Uint8 v) { return Uint8(std::min(255, (v * 255 + c.a / 2) / c.a)); };
    return {straight(c.r), straight(c.g), straight(c.b), c.a};
}

}  // namespace

PlainGeometryRenderer::~PlainGeometryRenderer() {
    // Destroying the SDL renderer frees its textures too, so this object must go first.
    for (auto& [picture, texture] : textures_) {
        SDL_DestroyTexture(texture);
    }
}

void PlainGeometryRenderer::drawQuads(const engine::Picture& picture, const engine::Quad* quads,
                                      std::size_t count, engine::BlendMode blend) {
    const auto& sdlPicture = dynamic_cast<const platform::SdlPicture&>(picture);
    SDL_Texture*& texture = textures_[&picture];
    if (texture == nullptr) {
        texture = SDL_CreateTextureFromSurface(renderer_, sdlPicture.surface());
    }
    SDL_SetTextureBlendMode(
        texture, blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    vertices_.clear();
    for (std::size_t q = 0; q < count; ++q) {
        const engine::Quad& quad = quads[q];
        // SDL copies an upright quad pixel for pixel only when its triangles share the on-screen
        // top-left to bottom-right diagonal.
        const float dx = quad.corner[2].x - quad.corner[0].x,
                    dy = quad.corner[2].y - quad.corner[0].y;
        // With y downwards, an unflipped quad from (0, 10) to (10, 0) gives 10 * -10 < 0, so
        // corners 1 and 3 share the edge.
        const int* corners = dx * dy > 0 ? kSplitBottomLeftTopRight : kSplitBottomRightTopLeft;
        for (int i = 0; i < 6; ++i) {
            const int c = corners[i];
            vertices_.push_back(
                {{quad.corner[c].x, quad.corner[c].y}, color(quad.color, blend), kCornerUv[c]});
        }
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       nullptr, 0);
}

void PlainGeometryRenderer::fillRect(float x, float y, float width, float height,
                                     engine::Color4B c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect rect{x, y, width, height};
    SDL_RenderFillRectF(renderer_, &rect);
}

}  // namespace app_test
