#include "platform/sdl/sdl_picture.h"

#include <atomic>
#include <utility>

namespace platform {

namespace {

std::uint64_t nextId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

bool everyPixelOpaque(const SDL_Surface& surface) {
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            if ((row[x] & 0xff000000u) != 0xff000000u) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<SdlPicture> SdlPicture::adopt(std::string name, SDL_Surface* surface) {
    if (surface == nullptr) {
        return nullptr;
    }
    SDL_Surface* argb = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (argb == nullptr) {
            return nullptr;
        }
    }
    return std::make_shared<SdlPicture>(std::move(name), argb);
}

SdlPicture::SdlPicture(std::string name, SDL_Surface* argbSurface)
    : surface_(argbSurface), id_(nextId()), opaque_(everyPixelOpaque(*argbSurface)) {
    this->name = std::move(name);
    width = surface_->w;
    height = surface_->h;
}

SdlPicture::~SdlPicture() {
    SDL_FreeSurface(surface_);
}

}  // namespace platform
