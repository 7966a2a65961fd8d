#pragma once

// Opening a file the game writes as it goes (a recording, a trace) in the place of the one there,
// without following a link in its place, without truncating what another game is writing, and
// never waiting on a pipe or a device put there.

#include <filesystem>
#include <string>

namespace platform {

struct ReplacingOpen {
    enum class Status { Opened, Busy, Failed };
    Status status = Status::Failed;
    /// Open for writing, at its start, with an exclusive advisory lock held while it stays open;
    /// -1 unless Opened. The caller closes it.
    int fd = -1;
    /// The name the file was given: the target, or the name for a busy target.
    std::filesystem::path path;
    /// Why it is Busy or Failed, as one phrase.
    std::string error;
};

/// Creates a new file beside `target`, locks it and renames it over `target`: a link there is
/// replaced, not followed, and a file another process still holds open through this call is
/// left alone. Then the new file is named `ifBusy` instead when that is given (a name of this
/// process's own), else the result is Busy. A directory, pipe or device in `target`'s place, or a
/// link to one, is refused (Failed). Files this call left when its process was killed are
/// removed.
ReplacingOpen openReplacing(const std::filesystem::path& target,
                            const std::filesystem::path& ifBusy = {});

}  // namespace platform
