#pragma once

// The size a picture file declares, read from its header before any decoding, so that a small
// file cannot make the decoder allocate gigabytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Pictures larger than this on either side are refused undecoded.
inline constexpr int kMaxPictureSide = 4096;

/// 64 bits on every platform (a page's long has 32), so any declared size fits.
struct PictureSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

enum class PictureFormat { unknown, png, jpeg, gif, bmp, tiff };

/// The format whose signature `bytes` start with.
PictureFormat pictureFormat(std::string_view bytes);

/// The width and height declared by a PNG, JPEG, GIF, BMP or TIFF file's header. No value, with
/// `problem` saying why, for another format or a header cut short.
std::optional<PictureSize> declaredPictureSize(std::string_view bytes, std::string& problem);

/// Empty when `bytes` declare a size of 1 to kMaxPictureSide on each side; else what is wrong.
std::string pictureSizeProblem(std::string_view bytes);

}  // namespace platform
