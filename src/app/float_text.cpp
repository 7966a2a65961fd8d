/*
 * Converts through the shortest decimal text that reads back as the same float, so 0.1f becomes
 * the double 0.1, not 0.10000000149.
 */
#include "app/float_text.h"

#include <charconv>

namespace app {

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

}  // namespace app
