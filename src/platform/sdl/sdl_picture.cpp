/*
 * Keeps a picture's pixels as a surface that can be dropped and decoded again from the encoded
 * bytes. Pictures made by adopt or decode have pixels from the start, while deferred ones get them
 * in the first surface() call; both ways end in adoptPixels, which also settles opacity. The const
 * methods change mutable members without a lock, so calls on one picture must not overlap.
 */
#include "platform/sdl/sdl_picture.h"

#include <SDL_image.h>

#include <atomic>
#include <utility>

#include "engine/log.h"

namespace platform {

namespace {

std::uint64_t nextId() {
    // The first id is 1, so 0 is never handed out.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

bool everyPixelOpaque(const SDL_Surface& surface) {
    for (int y = 0; y < surface.h; ++y) {
        // The pitch is in bytes and may exceed w * 4, so the step is made on a byte pointer before
        // the cast.
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            // Alpha is the top byte of an ARGB8888 value: 0xff102030 passes, while 0x80102030 ends
            // the scan.
            if ((row[x] & 0xff000000u) != 0xff000000u) {
                return false;
            }
        }
    }
    return true;
}

/// `surface` (freed here in every case) in ARGB8888; null when it is null or cannot be converted.
SDL_Surface* toArgb(SDL_Surface* surface) {
    if (surface == nullptr || surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        return surface;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return argb;
}

/// The pixels of `bytes` in ARGB8888; null with the reason in SDL_GetError().
SDL_Surface* decodeArgb(const std::string& bytes) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return toArgb(stream ? IMG_Load_RW(stream, 1) : nullptr);
}

}  // namespace

std::shared_ptr<SdlPicture> SdlPicture::adopt(std::string name, SDL_Surface* surface) {
    SDL_Surface* argb = toArgb(surface);
    return argb ? std::make_shared<SdlPicture>(std::move(name), argb) : nullptr;
}

std::shared_ptr<SdlPicture> SdlPicture::decode(std::string name, Encoded encoded,
                                               std::string& problem) {
    SDL_Surface* argb = encoded ? decodeArgb(*encoded) : nullptr;
    if (argb == nullptr) {
        problem = SDL_GetError();
        return nullptr;
    }
    return std::make_shared<SdlPicture>(std::move(name), argb, std::move(encoded));
}

std::shared_ptr<SdlPicture> SdlPicture::deferred(std::string name, int width, int height,
                                                 Encoded encoded) {
    return std::make_shared<SdlPicture>(std::move(name), width, height, std::move(encoded));
}

SdlPicture::SdlPicture(std::string name, SDL_Surface* argbSurface, Encoded encoded)
    : encoded_(std::move(encoded)), id_(nextId()) {
    this->name = std::move(name);
    width = argbSurface->w;
    height = argbSurface->h;
    adoptPixels(argbSurface);
}

SdlPicture::SdlPicture(std::string name, int pictureWidth, int pictureHeight, Encoded encoded)
    : encoded_(std::move(encoded)), id_(nextId()) {
    this->name = std::move(name);
    width = pictureWidth;
    height = pictureHeight;
}

SdlPicture::~SdlPicture() {
    SDL_FreeSurface(surface_);
}

void SdlPicture::adoptPixels(SDL_Surface* argbSurface) const {
    surface_ = argbSurface;
    // The encoded bytes are const, so the answer from the first decode holds for later ones and
    // the scan is not repeated.
    if (!opaque_) {
        opaque_ = everyPixelOpaque(*argbSurface);
    }
}

SDL_Surface* SdlPicture::surface() const {
    if (surface_ != nullptr || failed_ || !encoded_) {
        return surface_;
    }
    SDL_Surface* argb = decodeArgb(*encoded_);
    // The size given at construction is what width, height and pixelBytes() report, so a decode of
    // another size counts as a failure. The message is set before the surface is freed because it
    // reads its size, and the warning below picks it up.
    if (argb != nullptr && (argb->w != width || argb->h != height)) {
        SDL_SetError("it decodes to %d x %d pixels, not the %d x %d its header declares", argb->w,
                     argb->h, width, height);
        SDL_FreeSurface(argb);
        argb = nullptr;
    }
    if (argb == nullptr) {
        // This is not reset, so later calls return null without decoding or logging again.
        failed_ = true;
        engine::warn("picture \"%s\" cannot be drawn: %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    adoptPixels(argb);
    return surface_;
}

bool SdlPicture::opaque() const {
    // Asking may decode the whole picture, and the pixels then stay held until releasePixels().
    if (!opaque_) {
        surface();
    }
    // With nothing to scan the answer is false, so the picture is not taken as free of blending.
    return opaque_.value_or(false);
}

void SdlPicture::releasePixels() const {
    // An adopted picture has no encoded bytes to decode from and keeps its surface. For the
    // others, pointers obtained from surface() are dangling after this call.
    if (encoded_ && surface_ != nullptr) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
}

}  // namespace platform
