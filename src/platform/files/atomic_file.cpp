/*
 * Replaces a file as a whole by writing a synced temporary beside it and renaming that over it,
 * optionally keeping the old file under another name. The helpers report failures through errno or
 * a ReplaceFailure, and replaceFile runs each step only while no earlier one has failed. The order
 * carries the guarantee: contents reach the disk before the rename, and the directory is synced
 * after it. Temporaries share a prefix made from the target's name, by which leftTemporaries finds
 * those an interrupted run left behind.
 */
#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

constexpr int kNameAttempts = 100;

std::string temporaryPrefix(const std::filesystem::path& target) {
    return target.filename().string() + ".tmp-";
}

std::filesystem::path directoryOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// The default argument reads errno at the moment of the call, so call this before close, unlink or
// anything else that may overwrite errno.
ReplaceFailure failure(const char* what, int error = errno) {
    return {what, std::strerror(error)};
}

/// Creates a temporary file that did not exist before; -1 (errno set) on failure.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // The process id separates running processes and the counter separates calls within one,
        // as in "save.tmp-4242-0". The file sits in the target's own directory because rename
        // cannot cross file systems.
        name = directoryOf(target) / (temporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                                      std::to_string(counter++));
        // O_EXCL makes an existing name fail with EEXIST, and only that error leads to another
        // attempt. The rename later carries the owner-only mode over to the target.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        // A write may take only part of the data, so the loop goes on with the rest. A write of
        // zero bytes sets no errno, so EIO is put there for the caller's message.
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<ReplaceFailure> syncFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return failure("cannot open the file to sync it");
    }
    std::optional<ReplaceFailure> result;
    if (::fsync(fd) != 0) {
        result = failure("cannot sync the file");
    }
    ::close(fd);
    return result;
}

std::optional<ReplaceFailure> syncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return failure("cannot open the directory to sync it");
    }
    std::optional<ReplaceFailure> result;
    if (::fsync(fd) != 0) {
        result = failure("cannot sync the directory");
    }
    ::close(fd);
    return result;
}

/// Puts `target` under `name` without taking it away: a hard link, or where the file system has
/// none a synced copy; what is not a regular file is moved. EEXIST when `name` is taken.
int keepUnder(const std::filesystem::path& target, const std::filesystem::path& name) {
    // A hard link leaves the target's own name in place and fails with EEXIST rather than
    // replacing `name`.
    if (::link(target.c_str(), name.c_str()) == 0) {
        return 0;
    }
    // These errors mean that a link is not possible here, for instance EPERM for a directory, and
    // lead to the other ways of keeping it. The rest, EEXIST and ENOENT among them, go back to
    // keepAside, which tells them apart.
    if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != EOPNOTSUPP) {
        return errno;
    }
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        return errno;
    }
    if (!S_ISREG(info.st_mode)) {
        // RENAME_NOREPLACE keeps the rule of the link: a taken name gives EEXIST and is not
        // overwritten.
        return ::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0
                   ? 0
                   : errno;
    }
    std::error_code error;
    if (!std::filesystem::copy_file(target, name, error)) {
        return error.value() != 0 ? error.value() : EIO;
    }
    // A returned value means the sync failed; the copy is then removed so that an unsynced one
    // does not pass for a kept file.
    if (syncFile(name)) {
        std::filesystem::remove(name, error);
        return EIO;
    }
    return 0;
}

std::optional<ReplaceFailure> keepAside(const std::filesystem::path& target, KeepAside& aside) {
    aside.kept.clear();
    for (int suffix = 1; suffix <= kNameAttempts; ++suffix) {
        // `base` is used as a complete path, not joined to the target's directory. With base
        // "save.bak" the names tried are "save.bak", "save.bak-2" and so on up to "save.bak-100".
        const std::filesystem::path name =
            suffix == 1 ? aside.base : aside.base + "-" + std::to_string(suffix);
        const int error = keepUnder(target, name);
        if (error == 0) {
            aside.kept = name;
            return std::nullopt;
        }
        if (error == ENOENT) {
            return std::nullopt;  // nothing there to keep
        }
        if (error != EEXIST) {
            return failure("cannot keep the file it replaces aside", error);
        }
    }
    return failure("cannot keep the file it replaces aside", EEXIST);
}

}  // namespace

std::optional<ReplaceFailure> replaceFile(const std::filesystem::path& target,
                                          std::string_view contents, KeepAside* aside) {
    std::filesystem::path temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0) {
        return failure("cannot create a temporary file");
    }
    std::optional<ReplaceFailure> result;
    if (!writeAll(fd, contents)) {
        result = failure("cannot write the temporary file");
    } else if (::fsync(fd) != 0) {
        result = failure("cannot sync the temporary file");
    }
    // The descriptor is closed whatever happened before, but a close error is reported only if no
    // earlier step failed, so the first cause is the one returned.
    if (::close(fd) != 0 && !result) {
        result = failure("cannot close the temporary file");
    }
    if (!result && aside != nullptr) {
        // The kept name must be on disk before the rename takes the file's own name from it.
        result = keepAside(target, *aside);
        // An empty `kept` means there was no file to keep, so no new name needs syncing.
        if (!result && !aside->kept.empty()) {
            result = syncDirectory(directoryOf(target));
        }
    }
    if (!result && std::rename(temporary.c_str(), target.c_str()) != 0) {
        result = failure("cannot rename the temporary file over the file");
    }
    if (result) {
        ::unlink(temporary.c_str());
        return result;
    }
    // The rename has already happened here, so a failure from this sync leaves the new contents
    // under the target's name.
    return syncDirectory(directoryOf(target));
}

std::vector<std::filesystem::path> leftTemporaries(const std::filesystem::path& target) {
    const std::string prefix = temporaryPrefix(target);
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
    std::error_code error;
    std::filesystem::directory_iterator entry(directoryOf(target), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix)) {
            std::error_code timeError;
            const auto time = std::filesystem::last_write_time(entry->path(), timeError);
            // An entry whose time cannot be read gets the earliest time and so sorts last. The
            // comparison is on pairs, so equal times are ordered by path, descending.
            found.emplace_back(timeError ? std::filesystem::file_time_type::min() : time,
                               entry->path());
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
    std::vector<std::filesystem::path> paths;
    for (auto& [time, path] : found) {
        paths.push_back(std::move(path));
    }
    return paths;
}

void removeStaleTemporaries(const std::filesystem::path& target) {
    for (const auto& temporary : leftTemporaries(target)) {
        // Errors are dropped one file at a time, so one that cannot be removed does not stop the
        // others.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
}

}  // namespace platform
