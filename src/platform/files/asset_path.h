#pragma once

#include <string>

namespace platform {

/// `file` inside `assetsDir`; `file` alone when no directory is set.
inline std::string assetPath(const std::string& assetsDir, const std::string& file) {
    if (assetsDir.empty()) {
        return file;
    }
    return assetsDir.back() == '/' ? assetsDir + file : assetsDir + "/" + file;
}

}  // namespace platform
