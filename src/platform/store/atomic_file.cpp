/*
 * Replaces a file by writing the new contents to a uniquely named sibling and renaming that over
 * it. The order is fixed: write, sync, close, rename, then sync the directory. The first step to
 * fail supplies the reported reason, and the temporary file is unlinked if the rename was not
 * reached or failed. Clean-up recognises leftovers only by the name prefix that creation also
 * uses.
 */
#include "platform/store/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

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

// Reads errno, so it must run right after the failing call, before a close or unlink can overwrite
// it.
ReplaceFailure failure(const char* what) {
    return {what, std::strerror(errno)};
}

/// Creates a temporary file that did not exist before; -1 (errno set) on failure.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = directoryOf(target) / (temporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                                      std::to_string(counter++));
        // O_EXCL makes a taken name fail with EEXIST, which moves on to the next counter value;
        // any other error ends the search. For target a.txt in process 42, the first name is
        // a.txt.tmp-42-0.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                // A write of zero bytes sets no errno, so one is supplied for failure() to
                // describe.
                errno = EIO;
            }
            return false;
        }
        // A write may be partial: after 300 of 1000 bytes, the loop continues with the other 700.
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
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

}  // namespace

std::optional<ReplaceFailure> replaceFile(const std::filesystem::path& target,
                                          std::string_view contents) {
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
    if (::close(fd) != 0 && !result) {
        result = failure("cannot close the temporary file");
    }
    // The data is already synced, so the target's name never leads to half-written contents after
    // a crash.
    if (!result && std::rename(temporary.c_str(), target.c_str()) != 0) {
        result = failure("cannot rename the temporary file over the file");
    }
    if (result) {
        ::unlink(temporary.c_str());
        return result;
    }
    // The rename is durable only once the directory is synced; a failure here is reported although
    // the target already has the new contents.
    return syncDirectory(directoryOf(target));
}

void removeStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    std::filesystem::directory_iterator entry(directoryOf(target), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        // Whatever process id follows the prefix matches, so a replacement still running would
        // lose its file too.
        if (entry->path().filename().string().starts_with(prefix)) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

}  // namespace platform
