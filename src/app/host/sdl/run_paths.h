#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

/// Where a run finds its assets and keeps its progress.
struct RunPaths {
    std::filesystem::path assetsDir;
    std::filesystem::path dataDir;
};

/// The directory of the running executable (from /proc/self/exe, else from `argv0`).
std::filesystem::path executableDirectory(const char* argv0);

/// The assets directory: `given` when set (it must be a directory), else <exeDir>/assets, else
/// <exeDir>/../share/laser-tap/assets. Nothing, with the reason in `error`, when none is found.
std::optional<std::filesystem::path> findAssetsDirectory(
    const std::optional<std::filesystem::path>& given, const std::filesystem::path& exeDir,
    std::string& error);

/// The data directory, `given` or the default, created if missing. Nothing, with the reason in
/// `error`, when it cannot be had.
std::optional<std::filesystem::path> prepareDataDirectory(
    const std::optional<std::filesystem::path>& given, std::string& error);

}  // namespace app
