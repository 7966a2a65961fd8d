// Quads larger than the software renderer draws safely in one go are drawn in pieces, each piece
// showing its own part of the picture.

#include <gtest/gtest.h>

#include <memory>

#include "platform/sdl/sdl_picture.h"
#include "platform/sdl/sdl_renderer.h"

namespace {

constexpr int kFrame = 3800;
constexpr int kTexels = 4;

/// 4 x 4 texels, each a different colour: red counts columns, green rows.
std::shared_ptr<platform::SdlPicture> gridPicture() {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kTexels, kTexels, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    for (int y = 0; y < kTexels; ++y) {
        for (int x = 0; x < kTexels; ++x) {
            pixels[y * surface->pitch / 4 + x] = 0xff000000u | (x * 64u) << 16 | (y * 64u) << 8;
        }
    }
    return platform::SdlPicture::adopt("grid", surface);
}

TEST(SdlRendererLargeTest, AQuadDrawnInPiecesShowsEveryPartOfThePictureWhereItBelongs) {
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, kFrame, kFrame, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        platform::SdlRenderer renderer(sdl);
        const auto picture = gridPicture();
        // Mirrored left to right, so it is not a plain copy: corners bottom-left, bottom-right,
        // top-right, top-left of the picture.
        const float side = kFrame;
        const engine::Quad quad{{{side, side}, {0, side}, {0, 0}, {side, 0}}, {255, 255, 255, 255}};
        renderer.drawQuads(*picture, &quad, 1, engine::BlendMode::Alpha);
        SDL_RenderFlush(sdl);
    }
    const auto* pixels = static_cast<const Uint32*>(target->pixels);
    const int cell = kFrame / kTexels;
    for (int row = 0; row < kTexels; ++row) {
        for (int column = 0; column < kTexels; ++column) {
            const int x = column * cell + cell / 2, y = row * cell + cell / 2;
            const Uint32 expected =
                0xff000000u | ((kTexels - 1 - column) * 64u) << 16 | (row * 64u) << 8;
            EXPECT_EQ(pixels[y * target->pitch / 4 + x], expected)
                << "texel column " << column << ", row " << row;
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

}  // namespace
