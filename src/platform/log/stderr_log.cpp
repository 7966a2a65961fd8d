/*
 * Copies the line to append its newline, so a single fwrite carries both.
 */
#include "platform/log/stderr_log.h"

#include <cstdio>
#include <string>

namespace platform {

void StderrLog::write(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace platform
