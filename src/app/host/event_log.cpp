#include "app/host/event_log.h"

#include <string>

namespace app {

void EventLog::warn(std::string_view line) {
    write(line);
    if (warnings_ != nullptr) {
        const std::string text = "laser-tap: " + std::string(line) + "\n";
        std::fwrite(text.data(), 1, text.size(), warnings_);
        std::fflush(warnings_);
    }
}

}  // namespace app
