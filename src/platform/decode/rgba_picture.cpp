/*
 * Turns encoded image bytes into reference-counted RGBA pixel buffers. decodePicture checks the
 * bytes and hands them on only when no problem is reported; decodeCheckedPicture has stb expand
 * them to four channels and moves the pixels into an RgbaPicture. The stb_image implementation is
 * compiled here, so no other source file of the program may define it with external linkage.
 */
#include "platform/decode/rgba_picture.h"

#include <cstring>
#include <string_view>
#include <utility>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

#include "platform/pictures/picture_cache.h"

namespace platform {

namespace {

std::uint64_t nextPictureId() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

// opaque_ starts from rgba_, not from the moved-from parameter, which relies on rgba_ being
// declared first. A buffer without pixels counts as not opaque, and the scan stops at the first
// alpha below 255.
RgbaPicture::RgbaPicture(std::string pictureName, int pictureWidth, int pictureHeight,
                         std::vector<unsigned char> rgba)
    : rgba_(std::move(rgba)), id_(nextPictureId()), opaque_(!rgba_.empty()) {
    for (std::size_t alpha = 3; opaque_ && alpha < rgba_.size(); alpha += 4) {
        opaque_ = rgba_[alpha] == 255;
    }
    name = std::move(pictureName);
    width = pictureWidth;
    height = pictureHeight;
}

std::shared_ptr<RgbaPicture> decodePicture(std::string name, const unsigned char* bytes,
                                           std::size_t size, std::string& error) {
    // The size the header declares and the file's structure, before stb allocates for it.
    error = pictureBytesProblem({reinterpret_cast<const char*>(bytes), size});
    return error.empty() ? decodeCheckedPicture(std::move(name), bytes, size, error) : nullptr;
}

// `error` is written only on failure, so success is told by the returned pointer.
std::shared_ptr<RgbaPicture> decodeCheckedPicture(std::string name, const unsigned char* bytes,
                                                  std::size_t size, std::string& error) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height,
                                            &channels, STBI_rgb_alpha);
    if (pixels == nullptr) {
        error = stbi_failure_reason();
        return nullptr;
    }
    // Widened before multiplying, because 32768 by 32768 pixels already need 4294967296 bytes,
    // more than an int holds.
    const std::size_t length =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    std::vector<unsigned char> rgba(pixels, pixels + length);
    stbi_image_free(pixels);
    return std::make_shared<RgbaPicture>(std::move(name), width, height, std::move(rgba));
}

}  // namespace platform
