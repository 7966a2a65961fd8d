#include "app/desktop/trace_target.h"

#include <cerrno>
#include <cstring>

namespace app {

TraceTarget::TraceTarget(const std::string& where, std::string& error) {
    if (where.empty()) {
        return;
    }
    if (where == "stderr") {
        stream_ = stderr;
        return;
    }
    stream_ = std::fopen(where.c_str(), "w");
    if (stream_ == nullptr) {
        error = "cannot write the trace to '" + where + "': " + std::strerror(errno);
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
