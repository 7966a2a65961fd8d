#include "platform/sdl/turned_copy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/log.h"
#include "platform/sdl/sdl_picture.h"

namespace platform {

namespace {

/// Scratch sizes grow in steps of 128 pixels, so a picture that turns and breathes settles at
/// once.
int roundUp(int size) {
    return (std::max(size, 1) + 127) / 128 * 128;
}

}  // namespace

TurnedCopy::TurnedCopy(SDL_Renderer* renderer) : renderer_(renderer) {}

TurnedCopy::~TurnedCopy() {
    for (Scratch& scratch : scratch_) {
        if (scratch.texture != nullptr) {
            SDL_DestroyTexture(scratch.texture);
        }
    }
}

TurnedCopy::Scratch* TurnedCopy::reserve(int kind, int width, int height) {
    Scratch& scratch = scratch_[kind];
    if (scratch.texture != nullptr && width <= scratch.width && height <= scratch.height) {
        return &scratch;
    }
    // A quarter more than asked: a picture that breathes as it turns grows a little more.
    const int newWidth = std::max(scratch.width, roundUp(width + width / 4));
    const int newHeight = std::max(scratch.height, roundUp(height + height / 4));
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, newWidth, newHeight);
    if (texture == nullptr) {
        engine::warn("turned pictures cannot be drawn: %s", SDL_GetError());
        return nullptr;
    }
    if (scratch.texture != nullptr) {
        SDL_DestroyTexture(scratch.texture);
    }
    scratch = {texture, newWidth, newHeight};
    warmUp(kind, texture);
    return &scratch;
}

void TurnedCopy::warmUp(int kind, SDL_Texture* texture) {
    // A clear pixel copied with the kind's blending and modulation, which leaves the frame as it
    // was: SDL maps the texture for this kind of copy now, not at the kind's first real draw.
    const auto blend = static_cast<SDL_BlendMode>(kind >> 2);
    if (blend == SDL_BLENDMODE_NONE) {
        return;  // The clear pixel would be copied as it is.
    }
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect pixel{0, 0, 1, 1};
    if (SDL_LockTexture(texture, &pixel, &pixels, &pitch) != 0) {
        return;
    }
    *static_cast<Uint32*>(pixels) = 0;
    SDL_UnlockTexture(texture);
    const Uint8 tint = (kind & 2) != 0 ? 254 : 255;
    SDL_SetTextureColorMod(texture, tint, tint, tint);
    SDL_SetTextureAlphaMod(texture, (kind & 1) != 0 ? 254 : 255);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_RenderCopy(renderer_, texture, &pixel, &pixel);
}

bool TurnedCopy::draw(const SdlPicture& picture, const engine::Quad& quad, SDL_Color color,
                      SDL_BlendMode blend) {
    // Corners: bottom-left, bottom-right, top-right, top-left of the picture, in frame pixels.
    const engine::Vec2* c = quad.corner;
    int frameWidth = 0, frameHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &frameWidth, &frameHeight);
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, c[i].x);
        maxX = std::max(maxX, c[i].x);
        minY = std::min(minY, c[i].y);
        maxY = std::max(maxY, c[i].y);
    }
    const int left = std::max(0, static_cast<int>(std::floor(minX)));
    const int top = std::max(0, static_cast<int>(std::floor(minY)));
    const int right = std::min(frameWidth, static_cast<int>(std::ceil(maxX)));
    const int bottom = std::min(frameHeight, static_cast<int>(std::ceil(maxY)));
    if (right <= left || bottom <= top) {
        return true;
    }
    const int width = right - left, height = bottom - top;
    // Room for the quad at any turn, so a turning picture never makes its scratch grow.
    const int reach = static_cast<int>(std::ceil(std::hypot(maxX - minX, maxY - minY)));
    const bool tinted = color.r != 255 || color.g != 255 || color.b != 255;
    const int kind =
        (static_cast<int>(blend) & 3) << 2 | (tinted ? 2 : 0) | (color.a != 255 ? 1 : 0);
    const int side = std::min(reach, std::max(frameWidth, frameHeight));
    Scratch* scratch = reserve(kind % kKinds, std::max(width, side), std::max(height, side));
    // Its translucent (or opaque) twin too: fading pictures use both from their first frame.
    reserve((kind ^ 1) % kKinds, std::max(width, side), std::max(height, side));
    if (scratch == nullptr) {
        return false;
    }

    // A frame point p is picture point (u, v) in [0, 1)^2 where p = topLeft + u * across + v *
    // down.
    const double ax = c[2].x - c[3].x, ay = c[2].y - c[3].y;  // across: top-left to top-right
    const double dx = c[0].x - c[3].x, dy = c[0].y - c[3].y;  // down: top-left to bottom-left
    const double det = ax * dy - ay * dx;
    if (det == 0) {
        return true;
    }
    const SDL_Surface* source = picture.surface();
    if (source == nullptr) {
        // Nothing to draw; the picture has said why.
        return false;
    }
    const int sw = source->w, sh = source->h;
    // Texel steps per frame pixel to the right.
    const double uPerX = dy / det * sw, vPerX = -ay / det * sh;

    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect area{0, 0, width, height};
    if (SDL_LockTexture(scratch->texture, &area, &pixels, &pitch) != 0) {
        engine::warn("turned pictures cannot be drawn: %s", SDL_GetError());
        return false;
    }
    // Texel positions in 16.16 fixed point: the loop runs for every pixel of the box.
    constexpr double kOne = 65536;
    const auto stepU = static_cast<std::int64_t>(uPerX * kOne);
    const auto stepV = static_cast<std::int64_t>(vPerX * kOne);
    const auto limitU = static_cast<std::uint64_t>(sw) << 16;
    const auto limitV = static_cast<std::uint64_t>(sh) << 16;
    const auto* texels = static_cast<const Uint8*>(source->pixels);
    for (int y = 0; y < height; ++y) {
        // Pixel centres.
        const double px = left + 0.5 - c[3].x, py = top + y + 0.5 - c[3].y;
        auto u = static_cast<std::int64_t>(std::floor((px * dy - py * dx) / det * sw * kOne));
        auto v = static_cast<std::int64_t>(std::floor((ax * py - ay * px) / det * sh * kOne));
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
        // Negative positions wrap to huge unsigned ones and fail the bound too.
        const auto inside = [&](std::int64_t atU, std::int64_t atV) {
            return static_cast<std::uint64_t>(atU) < limitU &&
                   static_cast<std::uint64_t>(atV) < limitV;
        };
        // u and v move in straight lines along the row, so the pixels inside the picture are one
        // run: clear up to it from both ends, then copy it without testing each pixel.
        int first = 0;
        for (; first < width && !inside(u, v); ++first, u += stepU, v += stepV) {
            row[first] = 0;
        }
        int last = width - 1;
        for (; last >= first && !inside(u + (last - first) * stepU, v + (last - first) * stepV);
             --last) {
            row[last] = 0;
        }
        for (int x = first; x <= last; ++x, u += stepU, v += stepV) {
            row[x] = reinterpret_cast<const Uint32*>(texels + (v >> 16) * source->pitch)[u >> 16];
        }
    }
    SDL_UnlockTexture(scratch->texture);

    SDL_SetTextureColorMod(scratch->texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(scratch->texture, color.a);
    SDL_SetTextureBlendMode(scratch->texture, blend);
    const SDL_Rect target{left, top, width, height};
    SDL_RenderCopy(renderer_, scratch->texture, &area, &target);
    // The scratch pixels are written again by the next turned picture: draw this one now.
    SDL_RenderFlush(renderer_);
    return true;
}

}  // namespace platform
