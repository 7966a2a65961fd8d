/*
 * Opens and reads files under a size limit, accepting regular files only. Both public functions go
 * through openRegularFile, which opens first and then examines the descriptor, so the file that
 * was checked is the one that is read. openBoundedFile compares the size found at opening, while
 * readBoundedFile counts the bytes that arrive. Whoever receives a descriptor closes it; each
 * refusal closes it before returning -1.
 */
#include "platform/files/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a file";
}

BoundedRead failed(BoundedRead::Status status, std::string problem) {
    BoundedRead result;
    result.status = status;
    result.problem = std::move(problem);
    return result;
}

/// The open descriptor of `file` when it is a regular file, its size in `size`; else -1 with
/// `status` said.
int openRegularFile(const std::filesystem::path& file, BoundedRead& status, std::size_t& size) {
    // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR counts as missing too: a path that runs through a plain file names nothing.
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        status = failed(missing ? BoundedRead::Status::Missing : BoundedRead::Status::Failed,
                        std::strerror(errno));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved first, since close may change errno before the message is made.
        const int error = errno;
        ::close(fd);
        status = failed(BoundedRead::Status::Failed, std::strerror(error));
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        status = failed(BoundedRead::Status::NotRegular,
                        std::string("not a regular file (") + kindOf(info.st_mode) + ")");
        return -1;
    }
    size = static_cast<std::size_t>(info.st_size);
    // BoundedRead starts out as Failed, so success has to be set; readBoundedFile relies on this
    // for its own result.
    status = BoundedRead{BoundedRead::Status::Ok, {}, {}};
    return fd;
}

}  // namespace

// Only exact multiples are shortened: 65536 gives "64 KiB", 1572864 gives "1536 KiB" and 1500
// stays "1500 bytes". The lower bounds keep 0 from reading "0 MiB".
std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) {
        return std::to_string(bytes >> 10) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

int openBoundedFile(const std::filesystem::path& file, std::size_t maxBytes, BoundedRead& status) {
    std::size_t size = 0;
    const int fd = openRegularFile(file, status, size);
    if (fd >= 0 && size > maxBytes) {
        ::close(fd);
        status = failed(BoundedRead::Status::TooLarge, "larger than " + sizeText(maxBytes));
        return -1;
    }
    return fd;
}

BoundedRead readBoundedFile(const std::filesystem::path& file, std::size_t maxBytes) {
    BoundedRead result;
    std::size_t expected = 0;
    const int fd = openRegularFile(file, result, expected);
    if (fd < 0) {
        return result;
    }
    // The reported size is only a hint, capped so that a huge file cannot make this reserve more
    // than the limit.
    result.bytes.reserve(std::min(expected, maxBytes));
    char buffer[16384];
    // One byte past the limit tells a file that grew beyond it while being read.
    while (result.bytes.size() <= maxBytes) {
        // With a limit of 10 bytes the loop takes at most 11: ten and then end of file is Ok,
        // while an eleventh makes the result TooLarge, cut back to ten below.
        const std::size_t wanted = std::min(sizeof buffer, maxBytes + 1 - result.bytes.size());
        const ssize_t count = ::read(fd, buffer, wanted);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            result.status = BoundedRead::Status::Failed;
            result.problem = std::strerror(errno);
            break;
        }
        if (count == 0) {
            break;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    // The status is tested first so that a read error keeps its own message.
    if (result.ok() && result.bytes.size() > maxBytes) {
        result.status = BoundedRead::Status::TooLarge;
        result.problem = "larger than " + sizeText(maxBytes);
        result.bytes.resize(maxBytes);
    }
    return result;
}

}  // namespace platform
