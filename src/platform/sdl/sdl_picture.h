#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services.h"

namespace platform {

/// A picture whose pixels are an ARGB8888 surface owned by the picture. A picture made from
/// encoded bytes keeps them (a file's worth, not its pixels' worth), so its pixels may be decoded
/// only when first drawn and let go again once a prepared copy stands in for them.
class SdlPicture : public engine::Picture, public std::enable_shared_from_this<SdlPicture> {
  public:
    using Encoded = std::shared_ptr<const std::string>;

    /// Takes `surface` (any format; freed here in every case) and converts it once. Null, with
    /// the reason in SDL_GetError(), when the surface is null or cannot be converted.
    static std::shared_ptr<SdlPicture> adopt(std::string name, SDL_Surface* surface);
    /// Decodes `encoded` now; null with the reason in `problem` when it is not a picture.
    static std::shared_ptr<SdlPicture> decode(std::string name, Encoded encoded,
                                              std::string& problem);
    /// A picture of the size its header declares, decoded from `encoded` when first drawn. With
    /// no bytes it is never decoded: it has a size and nothing to draw.
    static std::shared_ptr<SdlPicture> deferred(std::string name, int width, int height,
                                                Encoded encoded);

    /// Takes ownership of `argbSurface`, which must already be SDL_PIXELFORMAT_ARGB8888.
    SdlPicture(std::string name, SDL_Surface* argbSurface, Encoded encoded = nullptr);
    SdlPicture(std::string name, int width, int height, Encoded encoded);
    ~SdlPicture() override;
    SdlPicture(const SdlPicture&) = delete;
    SdlPicture& operator=(const SdlPicture&) = delete;

    /// The pixels, decoded first if they are not held. Null when they cannot be (one log line
    /// the first time) or there is nothing to decode.
    SDL_Surface* surface() const;
    /// Unique for the life of the process, never reused, unlike the picture's address.
    std::uint64_t id() const { return id_; }
    /// Every pixel fully opaque: drawn at full opacity it needs no blending.
    bool opaque() const;
    /// Frees the pixels when they can be decoded again; the next surface() decodes them.
    void releasePixels() const;
    bool holdsPixels() const { return surface_ != nullptr; }
    /// Bytes the decoded pixels take.
    std::size_t pixelBytes() const { return std::size_t(width) * std::size_t(height) * 4; }

  private:
    void adoptPixels(SDL_Surface* argbSurface) const;

    mutable SDL_Surface* surface_ = nullptr;
    Encoded encoded_;
    std::uint64_t id_;
    /// Known once the pixels have been decoded; kept when they are let go.
    mutable std::optional<bool> opaque_;
    mutable bool failed_ = false;
};

}  // namespace platform
