#pragma once

#include <cstdio>
#include <string_view>

namespace app {

/// The run's event stream: one prefixed line per event ("audio: ...", "log: ..."), each written
/// whole and flushed at once so a reader sees events as they happen. A null stream drops them.
class EventLines {
  public:
    explicit EventLines(std::FILE* out) : out_(out) {}

    /// Writes `prefix`, `text` and a newline.
    void print(std::string_view prefix, std::string_view text);
    /// The errno of the first line that could not be written whole; 0 while all were.
    int writeError() const { return writeError_; }

  private:
    std::FILE* out_;
    int writeError_ = 0;
};

}  // namespace app
