#pragma once

// Numbers of `length` bytes (at most 4) at `at` in a file's bytes, as picture formats store them.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

inline std::uint32_t bigEndian(std::string_view bytes, std::size_t at, int length) {
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

inline std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int length) {
    std::uint32_t value = 0;
    for (int i = length - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

}  // namespace platform
