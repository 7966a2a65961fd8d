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

}  // namespace

std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) {
        return std::to_string(bytes >> 10) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

BoundedRead readBoundedFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return failed(missing ? BoundedRead::Status::Missing : BoundedRead::Status::Failed,
                      std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(BoundedRead::Status::Failed, std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return failed(BoundedRead::Status::NotRegular,
                      std::string("not a regular file (") + kindOf(info.st_mode) + ")");
    }
    BoundedRead result;
    result.status = BoundedRead::Status::Ok;
    const std::size_t expected = static_cast<std::size_t>(info.st_size);
    result.bytes.reserve(std::min(expected, maxBytes));
    char buffer[16384];
    // One byte past the limit tells a file that grew beyond it while being read.
    while (result.bytes.size() <= maxBytes) {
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
    if (result.ok() && result.bytes.size() > maxBytes) {
        result.status = BoundedRead::Status::TooLarge;
        result.problem = "larger than " + sizeText(maxBytes);
        result.bytes.resize(maxBytes);
    }
    return result;
}

}  // namespace platform
