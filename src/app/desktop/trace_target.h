#pragma once

#include <cstdio>
#include <string>

namespace app {

/// Where the window writes its trace lines: nowhere, stderr, or a file it owns.
class TraceTarget {
  public:
    /// `where` is "stderr", a file name, or empty for nowhere. A file is written as a new one in
    /// the place of the old (no link followed, no other game's trace cut); a pipe or a device
    /// ("/dev/stdout") is written as it is, unless nobody reads the pipe. On failure `error`
    /// says why and `ok()` is false.
    TraceTarget(const std::string& where, std::string& error);
    ~TraceTarget();
    TraceTarget(const TraceTarget&) = delete;
    TraceTarget& operator=(const TraceTarget&) = delete;

    bool ok() const { return ok_; }
    /// The stream, or null for nowhere.
    std::FILE* stream() const { return stream_; }
    bool isStderr() const { return stream_ == stderr; }

  private:
    /// Opens `where` when it is a pipe or a device; false when it is not one.
    bool opensStream(const std::string& where, std::string& error);

    std::FILE* stream_ = nullptr;
    bool owned_ = false;
    bool ok_ = true;
};

}  // namespace app
