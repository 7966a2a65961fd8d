/*
 * Finds the directories a run depends on, giving failures back as text for the user. The asset
 * lookup only inspects the disk, while the data directory may be created.
 */
#include "app/host/sdl/run_paths.h"

#include <system_error>

#include "platform/store/data_directory.h"

namespace app {

namespace fs = std::filesystem;

fs::path executableDirectory(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        // Fallback when the link cannot be read: a null argv0 becomes an empty path, and a
        // relative one is resolved against the current directory.
        exe = fs::absolute(argv0 ? argv0 : "", ec);
    }
    return exe.parent_path();
}

std::optional<fs::path> findAssetsDirectory(const std::optional<fs::path>& given,
                                            const fs::path& exeDir, std::string& error) {
    std::error_code ec;
    // A directory that was asked for is never replaced by a default, so a mistyped path is
    // reported.
    if (given) {
        if (fs::is_directory(*given, ec)) {
            return *given;
        }
        error = "assets directory '" + given->string() + "' not found";
        return std::nullopt;
    }
    const fs::path candidates[] = {exeDir / "assets",
                                   exeDir / ".." / "share" / "laser-tap" / "assets"};
    for (const auto& candidate : candidates) {
        if (fs::is_directory(candidate, ec)) {
            // Tidies the text only after the check: /opt/bin/../share/laser-tap/assets is returned
            // as /opt/share/laser-tap/assets.
            return candidate.lexically_normal();
        }
    }
    error = "no assets found (looked in '" + candidates[0].string() + "' and '" +
            candidates[1].lexically_normal().string() + "'); use --assets DIR";
    return std::nullopt;
}

std::optional<fs::path> prepareDataDirectory(const std::optional<fs::path>& given,
                                             std::string& error) {
    const fs::path dir = given ? *given : platform::defaultDataDirectory();
    if (dir.empty()) {
        error = "no home directory for the progress file; use --data-dir DIR";
        return std::nullopt;
    }
    std::string reason;
    if (!platform::ensureDirectory(dir, reason)) {
        error = "data directory '" + dir.string() + "' cannot be used: " + reason;
        return std::nullopt;
    }
    return dir;
}

}  // namespace app
