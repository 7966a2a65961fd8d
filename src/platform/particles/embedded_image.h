#pragma once

#include <string_view>
#include <vector>

namespace platform {

/// Bytes of the encoded image in a description's textureImageData: base64 of a gzip or zlib
/// stream, or of the image itself. Empty when the text is not valid base64 or does not inflate.
std::vector<unsigned char> decodeEmbeddedImage(std::string_view base64);

}  // namespace platform
