#pragma once

// An advisory lock on a directory, so that several processes sharing it take turns.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// Holds an exclusive flock(2) on a directory for its lifetime.
class DirectoryLock {
  public:
    /// Waits up to `patience` for the lock; no value, with the reason in `error`, when the
    /// directory cannot be opened or another holder keeps the lock longer.
    static std::optional<DirectoryLock> take(const std::filesystem::path& directory,
                                             std::chrono::milliseconds patience,
                                             std::string& error);

    DirectoryLock(DirectoryLock&& other) noexcept;
    DirectoryLock& operator=(DirectoryLock&& other) noexcept;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock();

  private:
    explicit DirectoryLock(int fd) : fd_(fd) {}

    int fd_ = -1;
};

}  // namespace platform
