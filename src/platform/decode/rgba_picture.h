#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"

namespace platform {

/// A decoded picture held as RGBA, 8 bits a channel, straight alpha, rows top to bottom: what the
/// GLES renderer uploads as a texture.
class RgbaPicture final : public engine::Picture, public std::enable_shared_from_this<RgbaPicture> {
  public:
    /// `rgba` holds width * height * 4 bytes.
    RgbaPicture(std::string name, int width, int height, std::vector<unsigned char> rgba);

    const std::vector<unsigned char>& rgba() const { return rgba_; }
    /// Unique for the life of the process, never reused, unlike the picture's address.
    std::uint64_t id() const { return id_; }
    /// Every pixel fully opaque: drawn at full opacity it needs no blending.
    bool opaque() const { return opaque_; }

  private:
    std::vector<unsigned char> rgba_;
    std::uint64_t id_;
    bool opaque_;
};

/// Decodes an encoded image (PNG, JPEG, ...) of `size` bytes with stb_image; null with `error`
/// set on failure. Bytes the picture cache would refuse (pictureBytesProblem: beyond the file
/// limit, declaring more than kMaxPictureSide pixels a side, cut short or damaged) are refused
/// before stb allocates anything.
std::shared_ptr<RgbaPicture> decodePicture(std::string name, const unsigned char* bytes,
                                           std::size_t size, std::string& error);
/// The same for bytes already checked.
std::shared_ptr<RgbaPicture> decodeCheckedPicture(std::string name, const unsigned char* bytes,
                                                  std::size_t size, std::string& error);

}  // namespace platform
