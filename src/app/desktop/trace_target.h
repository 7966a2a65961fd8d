#pragma once

#include <cstdio>
#include <string>

namespace app {

/// Where the window writes its trace lines: nowhere, stderr, or a file it owns.
class TraceTarget {
  public:
    /// `where` is "stderr", a file name (created or emptied), or empty for nowhere. On failure
    /// `error` says why and `ok()` is false.
    TraceTarget(const std::string& where, std::string& error);
    ~TraceTarget();
    TraceTarget(const TraceTarget&) = delete;
    TraceTarget& operator=(const TraceTarget&) = delete;

    bool ok() const { return ok_; }
    /// The stream, or null for nowhere.
    std::FILE* stream() const { return stream_; }
    bool isStderr() const { return stream_ == stderr; }

  private:
    std::FILE* stream_ = nullptr;
    bool owned_ = false;
    bool ok_ = true;
};

}  // namespace app
