/*
 * Routes the engine's log into the event stream. StartLog lends its log to the director's services
 * while it lives, so it has to outlive its use there.
 */
#include "app/host/event_log.h"

#include <string>

#include "engine/director.h"

namespace app {

void EventLog::warn(std::string_view line) {
    write(line);
    if (warnings_ != nullptr) {
        const std::string text = "laser-tap: " + std::string(line) + "\n";
        std::fwrite(text.data(), 1, text.size(), warnings_);
        std::fflush(warnings_);
    }
}

StartLog::StartLog(EventLines& out, std::FILE* warnings) : log_(out, warnings) {
    auto& director = engine::Director::instance();
    // The services are copied and set back with one field changed, which keeps the others.
    engine::Services services = director.services();
    services.log = &log_;
    director.setServices(services);
}

StartLog::~StartLog() {
    auto& director = engine::Director::instance();
    // A log installed since then belongs to someone else and must stay.
    if (director.services().log == &log_) {
        engine::Services services = director.services();
        services.log = nullptr;
        director.setServices(services);
    }
}

}  // namespace app
