#include "floor_frame.h"

namespace floor_bench {

namespace {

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

/// The picture scaled (nearest pixel) to the size SDL will draw it at.
SDL_Texture* textureAtDrawnSize(SDL_Renderer* renderer, SDL_Surface* picture,
                                const Sprite& sprite) {
    const int width = static_cast<int>(sprite.dst.w), height = static_cast<int>(sprite.dst.h);
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    SDL_Surface* sized =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, picture->format->format);
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(picture, nullptr, sized, nullptr);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, sized);
    SDL_FreeSurface(sized);
    if (texture != nullptr) {
        SDL_BlendMode blend = sprite.blend;
        if (blend == SDL_BLENDMODE_BLEND && sprite.mod.a == 255 && opaque(*picture)) {
            blend = SDL_BLENDMODE_NONE;
        }
        SDL_SetTextureBlendMode(texture, blend);
        SDL_SetTextureColorMod(texture, sprite.mod.r, sprite.mod.g, sprite.mod.b);
        SDL_SetTextureAlphaMod(texture, sprite.mod.a);
    }
    return texture;
}

}  // namespace

Screen::Screen(SDL_Renderer* renderer, const std::vector<SDL_Surface*>& pictures,
               const Frame& frame)
    : renderer_(renderer), frame_(frame) {
    for (const Sprite& sprite : frame.sprites) {
        textures_.push_back(textureAtDrawnSize(renderer, pictures.at(sprite.picture), sprite));
    }
}

Screen::~Screen() {
    for (SDL_Texture* texture : textures_) {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
    }
}

void Screen::draw() const {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const int item : frame_.order) {
        if (item >= 0) {
            const Sprite& sprite = frame_.sprites[item];
            if (textures_[item] != nullptr) {
                SDL_RenderCopyExF(renderer_, textures_[item], nullptr, &sprite.dst, sprite.angle,
                                  nullptr, sprite.flip);
            }
        } else {
            const Fill& fill = frame_.fills[-1 - item];
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, fill.color.r, fill.color.g, fill.color.b,
                                   fill.color.a);
            SDL_RenderFillRectF(renderer_, &fill.area);
        }
    }
    SDL_RenderPresent(renderer_);
}

}  // namespace floor_bench
