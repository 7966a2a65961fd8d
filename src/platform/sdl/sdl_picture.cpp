#include "platform/sdl/sdl_picture.h"

#include <atomic>
#include <utility>

namespace platform {

namespace {

std::uint64_t nextId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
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
    : surface_(argbSurface), id_(nextId()) {
    this->name = std::move(name);
    width = surface_->w;
    height = surface_->h;
}

SdlPicture::~SdlPicture() {
    SDL_FreeSurface(surface_);
}

}  // namespace platform
