// Any bytes as a picture file: the header reader and the structure check must give a size or a
// reason without reading outside the bytes, and what passes the picture cache's checks must
// declare a size within the limits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/picture_header.h"
#include "platform/pictures/picture_cache.h"
#include "platform/pictures/picture_structure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto declared = platform::declaredPictureSize(bytes, problem);
    if (declared.has_value() == !problem.empty()) {
        __builtin_trap();  // a size or a reason, never both or neither
    }
    platform::pictureStructureProblem(bytes);
    if (platform::pictureBytesProblem(bytes).empty() &&
        (!declared || declared->width < 1 || declared->height < 1 ||
         declared->width > platform::kMaxPictureSide ||
         declared->height > platform::kMaxPictureSide)) {
        __builtin_trap();
    }
    return 0;
}
