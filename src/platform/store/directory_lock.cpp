/*
 * Takes an exclusive flock on a directory by polling until a deadline, and ties it to an object
 * that owns the descriptor. Closing that descriptor releases the lock, so destruction and move
 * assignment need no separate unlock call.
 */
#include "platform/store/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace platform {

namespace {

constexpr std::chrono::milliseconds kRetryInterval(2);

}  // namespace

std::optional<DirectoryLock> DirectoryLock::take(const std::filesystem::path& directory,
                                                 std::chrono::milliseconds patience,
                                                 std::string& error) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot open the directory to lock it (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // LOCK_NB returns at once when the lock is held; a blocking call could not honour the
        // deadline.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return DirectoryLock(fd);
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = std::string("cannot lock the directory (") + std::strerror(errno) + ")";
            break;
        }
        // Tested after an attempt, so a patience of zero still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            error = "another game holds the lock on the directory";
            break;
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
    ::close(fd);
    return std::nullopt;
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is released before the other one is taken over.
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace platform
