#include "app/desktop/trace_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/replacing_file.h"

namespace app {

bool TraceTarget::opensStream(const std::string& where, std::string& error) {
    struct stat info {};
    if (::stat(where.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
        return false;
    }
    // A pipe, a terminal, a device ("/dev/stdout"): written as it is; a pipe nobody reads is
    // refused at once rather than waited on.
    const int fd = ::open(where.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    stream_ = fd >= 0 && ::fcntl(fd, F_SETFL, 0) == 0 ? ::fdopen(fd, "w") : nullptr;
    if (stream_ == nullptr) {
        error = "cannot write the trace to '" + where + "': " + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        ok_ = false;
    }
    owned_ = stream_ != nullptr;
    return true;
}

TraceTarget::TraceTarget(const std::string& where, std::string& error) {
    if (where.empty()) {
        return;
    }
    if (where == "stderr") {
        stream_ = stderr;
        return;
    }
    if (opensStream(where, error)) {
        return;
    }
    // A new file in the place of the old: no link followed, no other game's trace cut.
    const platform::ReplacingOpen opened = platform::openReplacing(where);
    stream_ = opened.status == platform::ReplacingOpen::Status::Opened ? ::fdopen(opened.fd, "w")
                                                                       : nullptr;
    if (stream_ == nullptr) {
        error = "cannot write the trace to '" + where +
                "': " + (opened.fd >= 0 ? std::strerror(errno) : opened.error);
        if (opened.fd >= 0) {
            ::close(opened.fd);
        }
        ok_ = false;
        return;
    }
    owned_ = true;
}

TraceTarget::~TraceTarget() {
    if (owned_) {
        std::fclose(stream_);
    }
}

}  // namespace app
