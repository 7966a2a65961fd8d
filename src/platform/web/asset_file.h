#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

/// The whole content of a file; nullopt when it cannot be opened or read.
std::optional<std::vector<unsigned char>> readWholeFile(const std::string& path);

}  // namespace platform
