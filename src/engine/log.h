#pragma once

namespace engine {

/// printf-style line to the platform log (the services' log sink); no newline needed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
