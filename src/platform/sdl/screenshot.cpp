#include "platform/sdl/screenshot.h"

#include <SDL_image.h>

#include "engine/log.h"

namespace platform {

SDL_Surface* readPixels(SDL_Renderer* renderer, int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        engine::log("screenshot cannot be made: %s", SDL_GetError());
        return nullptr;
    }
    const SDL_Rect area{0, 0, width, height};
    if (SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                             surface->pitch) != 0) {
        engine::log("screenshot cannot be read: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

bool savePng(SDL_Surface* surface, const std::string& path) {
    if (surface == nullptr || IMG_SavePNG(surface, path.c_str()) != 0) {
        engine::log("screenshot \"%s\" cannot be written: %s", path.c_str(),
                    surface == nullptr ? "no picture" : IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace platform
