#pragma once

// The size a picture file declares, read from its header before any decoding, so that a small
// file cannot make the decoder allocate gigabytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Pictures larger than this on either side are refused undecoded.
inline constexpr int kMaxPictureSide = 4096;

struct PictureSize {
    long width = 0;
    long height = 0;
};

/// The width and height declared by a PNG, JPEG, GIF, BMP or TIFF file's header. No value, with
/// `problem` saying why, for another format or a header cut short.
std::optional<PictureSize> declaredPictureSize(std::string_view bytes, std::string& problem);

/// Empty when `bytes` declare a size of 1 to kMaxPictureSide on each side; else what is wrong.
std::string pictureSizeProblem(std::string_view bytes);

}  // namespace platform
