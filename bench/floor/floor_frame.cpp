/*
 * Prepares frames once, up front, so that drawing them repeatedly costs little more than SDL's
 * copies. The constructor scales the pictures, uploads them as textures and decides how each
 * sprite is blended and whether each frame needs a clear; draw() then only replays those
 * decisions. Sprites of the same picture and size share one texture, so draw() sets its blending
 * and tint again before each copy. The source surfaces aren't needed once construction ends, but
 * the renderer must outlive the Screen.
 */
#include "floor_frame.h"

#include <map>
#include <tuple>
#include <utility>

namespace floor_bench {

namespace {

// Relies on 32-bit pixels with alpha in the top byte, as in ARGB8888. Rows are found through the
// pitch, since a row may be padded beyond its width.
bool opaque(const SDL_Surface& surface) {
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            if (row[x] >> 24 != 0xff) {
                return false;
            }
        }
    }
    return true;
}

/// The picture scaled (nearest pixel) to `width` x `height`, the size SDL draws it at.
SDL_Texture* textureAtSize(SDL_Renderer* renderer, SDL_Surface* picture, int width, int height) {
    SDL_Surface* sized =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, picture->format->format);
    // Copies alpha as it is. Blending onto the new, fully transparent surface would darken
    // translucent pixels: white at alpha 128 would become mid-grey at alpha 128, then be blended
    // again on screen.
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(picture, nullptr, sized, nullptr);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, sized);
    SDL_FreeSurface(sized);
    return texture;
}

struct SizedKey {
    int picture, width, height;
    bool operator<(const SizedKey& other) const {
        return std::tie(picture, width, height) <
               std::tie(other.picture, other.width, other.height);
    }
};

}  // namespace

Screen::Screen(SDL_Renderer* renderer, const std::vector<SDL_Surface*>& pictures,
               std::vector<Frame> frames)
    : renderer_(renderer), frames_(std::move(frames)) {
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    std::map<SizedKey, SDL_Texture*> sized;
    std::map<int, bool> opaquePictures;
    for (const Frame& frame : frames_) {
        std::vector<Copy>& copies = copies_.emplace_back();
        for (const Sprite& sprite : frame.sprites) {
            SDL_Surface* picture = pictures.at(sprite.picture);
            // Sizes are cut to whole pixels, so widths 64.2 and 64.9 share one 64-pixel texture.
            const SizedKey key{sprite.picture, static_cast<int>(sprite.dst.w),
                               static_cast<int>(sprite.dst.h)};
            Copy copy{nullptr, sprite.blend};
            if (picture != nullptr && key.width > 0 && key.height > 0) {
                // Only the first use of a key builds a texture. A failed one stays in the map as
                // null, so it isn't tried again.
                auto [it, made] = sized.try_emplace(key, nullptr);
                if (made) {
                    it->second = textureAtSize(renderer, picture, key.width, key.height);
                    textures_.push_back(it->second);
                }
                copy.texture = it->second;
                auto [known, first] = opaquePictures.try_emplace(sprite.picture, false);
                if (first) {
                    known->second = opaque(*picture);
                }
                // With every pixel and the sprite's own alpha at 255, blending gives the same
                // result as a plain copy. A faded sprite keeps its blending.
                if (copy.blend == SDL_BLENDMODE_BLEND && sprite.mod.a == 255 && known->second) {
                    copy.blend = SDL_BLENDMODE_NONE;
                }
            }
            // Pushed even without a texture, so that copies and sprites keep the same indices.
            copies.push_back(copy);
        }
        bool covered = false;
        if (!frame.order.empty() && frame.order.front() >= 0) {
            const Sprite& first = frame.sprites[frame.order.front()];
            const Copy& copy = copies[frame.order.front()];
            const int left = static_cast<int>(first.dst.x), top = static_cast<int>(first.dst.y);
            // On a 576-wide target, a sprite at x -2 and 580 wide reaches 578 and covers it.
            covered = copy.texture != nullptr && copy.blend == SDL_BLENDMODE_NONE &&
                      first.angle == 0 && first.flip == SDL_FLIP_NONE && left <= 0 && top <= 0 &&
                      left + static_cast<int>(first.dst.w) >= outputWidth &&
                      top + static_cast<int>(first.dst.h) >= outputHeight;
        }
        cleared_.push_back(!covered);
    }
}

// Frees through textures_, which holds each texture once, while several copies may point to the
// same one.
Screen::~Screen() {
    for (SDL_Texture* texture : textures_) {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
    }
}

void Screen::draw(std::size_t index) const {
    if (frames_.empty()) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
        return;
    }
    // Lets a caller pass an ever-growing counter: with 3 frames, index 7 draws frame 1. The empty
    // case has returned above, as the modulo would divide by zero.
    index %= frames_.size();
    const Frame& frame = frames_[index];
    const std::vector<Copy>& copies = copies_[index];
    if (cleared_[index]) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    for (const int item : frame.order) {
        if (item >= 0) {
            const Sprite& sprite = frame.sprites[item];
            const Copy& copy = copies[item];
            if (copy.texture != nullptr) {
                SDL_SetTextureBlendMode(copy.texture, copy.blend);
                SDL_SetTextureColorMod(copy.texture, sprite.mod.r, sprite.mod.g, sprite.mod.b);
                SDL_SetTextureAlphaMod(copy.texture, sprite.mod.a);
                SDL_RenderCopyExF(renderer_, copy.texture, nullptr, &sprite.dst, sprite.angle,
                                  nullptr, sprite.flip);
            }
        } else {
            // Item -1 is fill 0 and item -3 is fill 2.
            const Fill& fill = frame.fills[-1 - item];
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, fill.color.r, fill.color.g, fill.color.b,
                                   fill.color.a);
            SDL_RenderFillRectF(renderer_, &fill.area);
        }
    }
    SDL_RenderPresent(renderer_);
}

}  // namespace floor_bench
