/*
 * Reads a file's bytes unchanged into memory; one that cannot be opened gives nullopt, while an
 * empty one gives an empty vector.
 */
#include "platform/web/asset_file.h"

#include <fstream>
#include <iterator>

namespace platform {

std::optional<std::vector<unsigned char>> readWholeFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(stream),
                                     std::istreambuf_iterator<char>()};
    if (stream.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace platform
