#pragma once

namespace engine {

/// printf-style line to the platform log (the services' log sink); no newline needed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// As `log`, for a line about something that went wrong.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
