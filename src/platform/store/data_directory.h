#pragma once

// Where the game keeps its files on the desktop, after the XDG base-directory rules.

#include <filesystem>
#include <string>

namespace platform {

/// "$XDG_DATA_HOME/laser-tap" when XDG_DATA_HOME is an absolute path, else
/// "<home>/.local/share/laser-tap" with <home> from HOME or, when HOME is unset or empty, the
/// user database. Empty when no home directory can be found.
std::filesystem::path defaultDataDirectory();

/// Creates `directory` and its missing parents (the directory itself private to the user). True
/// when it exists as a directory afterwards; otherwise false with a message in `error`.
bool ensureDirectory(const std::filesystem::path& directory, std::string& error);

}  // namespace platform
