/*
 * Builds the whole line first, so that it goes out in one write and is flushed before print
 * returns.
 */
#include "app/event_lines.h"

#include <string>

namespace app {

void EventLines::print(std::string_view prefix, std::string_view text) {
    std::string line;
    line.reserve(prefix.size() + text.size() + 1);
    line.append(prefix).append(text).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

}  // namespace app
