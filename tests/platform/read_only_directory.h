#pragma once

// Root writes through read-only permissions. For the cases about read-only directories, a child
// process where read-only holds even when the tests run as root.

#include <filesystem>
#include <functional>
#include <string>

namespace store_testing {

struct ChildRun {
    /// False when no such child can be made here; `reason` says why.
    bool ran = false;
    std::string reason;
    /// The body ran to the end without a failed assertion.
    bool passed = false;
};

/// Runs `body` in a child process. As root the child first gives `root` to the user nobody and
/// becomes nobody; where it cannot, it enters a private mount namespace so that
/// makeReadOnly() can use a read-only bind mount instead.
ChildRun runWhereReadOnlyHolds(const std::filesystem::path& root,
                               const std::function<void()>& body);

/// Takes write permission from `directory`; in a child of runWhereReadOnlyHolds() that has its
/// own mounts, also bind-mounts it read-only over itself.
void makeReadOnly(const std::filesystem::path& directory);
/// Undoes makeReadOnly().
void makeWritable(const std::filesystem::path& directory);

}  // namespace store_testing
