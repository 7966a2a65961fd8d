#include "platform/files/replacing_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/store/directory_lock.h"

namespace platform {

namespace {

constexpr int kNameAttempts = 100;
/// Only guards the moment of the rename against another game opening the same name.
constexpr std::chrono::milliseconds kDirectoryLockPatience(2000);

std::filesystem::path directoryOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

std::string temporaryPrefix(const std::filesystem::path& target) {
    return target.filename().string() + ".tmp-";
}

ReplacingOpen failed(std::string error) {
    ReplacingOpen result;
    result.error = std::move(error);
    return result;
}

std::string systemError(const std::string& what) {
    return what + " (" + std::strerror(errno) + ")";
}

/// True when another process holds a lock on the regular file at `path` (a link there is not
/// followed: it names no one's file).
bool heldByAnother(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool held = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

/// Removes the temporary files of killed processes: those no live one holds locked.
void removeLeftTemporaries(const std::filesystem::path& target) {
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    std::filesystem::directory_iterator entry(directoryOf(target), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix) &&
            !heldByAnother(entry->path())) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

/// What is in `target`'s place, when it is something a file must not replace (a link is
/// replaced, unless it names a device, a pipe or a directory: "/dev/stdout" stays); empty
/// otherwise.
std::string refusedKind(const std::filesystem::path& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return {};
    }
    if (!S_ISLNK(info.st_mode)) {
        return S_ISDIR(info.st_mode) ? "a directory" : "not a regular file";
    }
    if (::stat(target.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return {};
    }
    return S_ISDIR(info.st_mode) ? "a link to a directory" : "a link to a pipe, device or socket";
}

}  // namespace

ReplacingOpen openReplacing(const std::filesystem::path& target,
                            const std::filesystem::path& ifBusy) {
    if (const std::string kind = refusedKind(target); !kind.empty()) {
        return failed("it is " + kind);
    }
    std::string lockError;
    // Without the directory's lock the rename is still safe; only two games opening the same
    // name at the same moment could then both take it.
    const auto lock = DirectoryLock::take(directoryOf(target), kDirectoryLockPatience, lockError);
    if (lock) {
        removeLeftTemporaries(target);
    }
    static unsigned counter = 0;
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temporary = directoryOf(target) / (temporaryPrefix(target) + std::to_string(::getpid()) +
                                           "-" + std::to_string(counter++));
        // O_EXCL: a new file of this process's own, never a link's target.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return failed(systemError("cannot create a file beside it"));
        }
    }
    if (fd < 0) {
        return failed(systemError("cannot create a file beside it"));
    }
    ReplacingOpen result;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        result.error = systemError("cannot lock the new file");
    } else if (!heldByAnother(target)) {
        result.path = target;
    } else if (!ifBusy.empty() && refusedKind(ifBusy).empty()) {
        result.path = ifBusy;
    } else {
        result.status = ReplacingOpen::Status::Busy;
        result.error = "another game is writing it";
    }
    if (!result.path.empty() && std::rename(temporary.c_str(), result.path.c_str()) != 0) {
        result.error = systemError("cannot put the new file in its place");
        result.path.clear();
    }
    if (result.path.empty()) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return result;
    }
    result.status = ReplacingOpen::Status::Opened;
    result.fd = fd;
    return result;
}

}  // namespace platform
