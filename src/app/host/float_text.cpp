#include "app/host/float_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace app {

// The web build's C++ library has no floating-point charconv: there the shortest text is the
// first precision that reads back as the value.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::string floatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double floatAsDecimal(float value) {
    const std::string text = floatText(value);
    double decimal = value;
    std::from_chars(text.data(), text.data() + text.size(), decimal);
    return decimal;
}

#else

std::string floatText(float value) {
    char buffer[32];
    for (int precision = 1; precision < 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) {
            return buffer;
        }
    }
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

double floatAsDecimal(float value) {
    return std::strtod(floatText(value).c_str(), nullptr);
}

#endif

}  // namespace app
