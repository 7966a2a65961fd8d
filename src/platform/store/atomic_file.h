#pragma once

// Replacing a whole file so that a crash or a kill at any moment leaves either the old file or the
// complete new one, and a return means the new one is on disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Why a replacement failed: `what` names the step (the same text for every failure of that
/// step), `reason` the system's error message.
struct ReplaceFailure {
    std::string what;
    std::string reason;
};

/// Writes `contents` to a new temporary file beside `target`, syncs it, renames it over `target`
/// and syncs the directory. `target` itself is never opened for writing. On failure the temporary
/// file is removed and `target` is as it was (unless only the directory sync failed).
std::optional<ReplaceFailure> replaceFile(const std::filesystem::path& target,
                                          std::string_view contents);

/// Removes temporary files that replaceFile left beside `target` when its process was killed.
/// Call only while no replacement of `target` is under way.
void removeStaleTemporaries(const std::filesystem::path& target);

}  // namespace platform
