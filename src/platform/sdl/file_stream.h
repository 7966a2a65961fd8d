#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

namespace platform {

/// An SDL stream reading `path` as it goes, for a library that reads a file while it uses it
/// (music, fonts): a regular file of at most `maxBytes`, checked as every asset is. Null with
/// the reason in `problem`.
SDL_RWops* openFileStream(const std::string& path, std::size_t maxBytes, std::string& problem);

}  // namespace platform
