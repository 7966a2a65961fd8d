#pragma once

#include <string>

namespace app {

/// The shortest decimal text that reads back as `value` ("1.1" for 1.1f, "1" for 1.0f).
std::string floatText(float value);

/// `value` as the double whose shortest text is the float's shortest text (1.1f becomes 1.1).
double floatAsDecimal(float value);

}  // namespace app
