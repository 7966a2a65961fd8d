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

/// An event log that is the engine's log from its construction until the game's launch installs
/// its own, so that what the services say before the launch (a damaged or recovered progress
/// file) reaches the event stream as every other line does.
class StartLog {
  public:
    explicit StartLog(EventLines& out, std::FILE* warnings = nullptr);
    StartLog(const StartLog&) = delete;
    StartLog& operator=(const StartLog&) = delete;
    /// Leaves the engine without a log if this one is still its log.
    ~StartLog();

  private:
    EventLog log_;
};

}  // namespace app
