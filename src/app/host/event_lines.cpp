/*
 * Sends each event as a single buffer followed by a flush, and remembers the first failure while
 * later lines are still tried.
 */
#include "app/host/event_lines.h"

#include <cerrno>
#include <string>

namespace app {

void EventLines::print(std::string_view prefix, std::string_view text) {
    if (out_ == nullptr) {
        return;
    }
    std::string line;
    line.reserve(prefix.size() + text.size() + 1);
    line.append(prefix).append(text).push_back('\n');
    const bool written = std::fwrite(line.data(), 1, line.size(), out_) == line.size();
    // The flush stands first so that it runs even after a short write.
    if ((std::fflush(out_) != 0 || !written) && writeError_ == 0) {
        writeError_ = errno != 0 ? errno : EIO;
    }
}

}  // namespace app
