#pragma once

#include <string_view>

#include "app/event_lines.h"
#include "engine/services.h"

namespace app {

/// The engine's log as "log: " lines of the event stream.
class EventLog : public engine::LogSink {
  public:
    explicit EventLog(EventLines& out) : out_(out) {}
    void write(std::string_view line) override { out_.print("log: ", line); }

  private:
    EventLines& out_;
};

}  // namespace app
