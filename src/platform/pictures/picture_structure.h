#pragma once

// Whether a picture file is whole, told from its structure alone without decoding its pixels, so
// a file cut short or damaged behind a good header is refused when its screen is built rather
// than when it is first drawn.

#include <string>
#include <string_view>

namespace platform {

/// Empty when `bytes` (a file whose header reads) are structurally whole; else what is wrong.
/// PNG: IHDR first, every chunk within the file and matching its CRC, an IDAT, up to IEND (bytes
/// after IEND are ignored, as decoders do). JPEG: every segment up to the first scan within the
/// file, and an end-of-image marker after it. GIF: every block within the file, an image, and the
/// trailer. BMP: the pixel rows within the file (their start only, when run-length encoded).
/// TIFF: the strips or tiles of its first directory within the file. Pixels that do not decode (a
/// bad filter byte, a corrupt deflate stream under a matching CRC) are found only when decoded.
std::string pictureStructureProblem(std::string_view bytes);

}  // namespace platform
