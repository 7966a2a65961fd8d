#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/services.h"

namespace platform {

/// A decoded picture whose pixels are an ARGB8888 surface owned by the picture.
class SdlPicture : public engine::Picture, public std::enable_shared_from_this<SdlPicture> {
  public:
    /// Takes `surface` (any format; freed here in every case) and converts it once. Null, with
    /// the reason in SDL_GetError(), when the surface is null or cannot be converted.
    static std::shared_ptr<SdlPicture> adopt(std::string name, SDL_Surface* surface);

    /// Takes ownership of `argbSurface`, which must already be SDL_PIXELFORMAT_ARGB8888.
    SdlPicture(std::string name, SDL_Surface* argbSurface);
    ~SdlPicture() override;
    SdlPicture(const SdlPicture&) = delete;
    SdlPicture& operator=(const SdlPicture&) = delete;

    SDL_Surface* surface() const { return surface_; }
    /// Unique for the life of the process, never reused, unlike the picture's address.
    std::uint64_t id() const { return id_; }
    /// Every pixel fully opaque: drawn at full opacity it needs no blending.
    bool opaque() const { return opaque_; }

  private:
    SDL_Surface* surface_;
    std::uint64_t id_;
    bool opaque_;
};

}  // namespace platform
