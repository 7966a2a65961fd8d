#pragma once

#include <string_view>

#include "engine/services.h"

namespace platform {

/// Writes each log line to stderr, newline-terminated, in one write so lines do not interleave.
class StderrLog : public engine::LogSink {
  public:
    void write(std::string_view line) override;
};

}  // namespace platform
