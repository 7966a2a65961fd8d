#pragma once

// Replacing a whole file so that a crash or a kill at any moment leaves either the old file or the
// complete new one, and a return means the new one is on disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Why a replacement failed: `what` names the step (the same text for every failure of that
/// step), `reason` the system's error message.
struct ReplaceFailure {
    std::string what;
    std::string reason;
};

/// Asks replaceFile to keep the file it replaces under a name of its own: `base`, or when that is
/// taken `base` followed by "-2", "-3"...; `kept` gets the name used (empty when there was no
/// file).
struct KeepAside {
    std::string base;
    std::filesystem::path kept;
};

/// Writes `contents` to a new temporary file beside `target` and syncs it; with `aside`, keeps the
/// present `target` under the aside name (a hard link, else a synced copy; a directory or other
/// non-file is moved there); then renames the temporary file over `target` and syncs the directory.
/// `target` itself is never opened for writing, and until the rename it stays where it is. On
/// failure the temporary file is removed and `target` is as it was (unless only the last directory
/// sync failed).
std::optional<ReplaceFailure> replaceFile(const std::filesystem::path& target,
                                          std::string_view contents, KeepAside* aside = nullptr);

/// Temporary files that replaceFile left beside `target` when its process was killed, newest
/// first.
std::vector<std::filesystem::path> leftTemporaries(const std::filesystem::path& target);

/// Removes those temporary files. Call only while no replacement of `target` is under way.
void removeStaleTemporaries(const std::filesystem::path& target);

}  // namespace platform
