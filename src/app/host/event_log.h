#pragma once

#include <cstdio>
#include <string_view>

#include "app/host/event_lines.h"
#include "engine/services.h"

namespace app {

/// The engine's log as "log: " lines of the event stream; warnings also go, as "laser-tap: "
/// lines, to `warnings` when that is set.
class EventLog : public engine::LogSink {
  public:
    explicit EventLog(EventLines& out, std::FILE* warnings = nullptr)
        : out_(out), warnings_(warnings) {}
    void write(std::string_view line) override { out_.print("log: ", line); }
    void warn(std::string_view line) override;

  private:
    EventLines& out_;
    std::FILE* warnings_;
};

}  // namespace app
