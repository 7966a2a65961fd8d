#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/director.h"

namespace engine {

namespace {

std::string format(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string line(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) {
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    }
    return line;
}

/// To the sink, or to stderr before one is installed.
void emit(const std::string& line, void (LogSink::*write)(std::string_view)) {
    if (LogSink* sink = Director::instance().services().log) {
        (sink->*write)(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace

void log(const char* text, ...) {
    va_list args;
    va_start(args, text);
    const std::string line = format(text, args);
    va_end(args);
    emit(line, &LogSink::write);
}

void warn(const char* text, ...) {
    va_list args;
    va_start(args, text);
    const std::string line = format(text, args);
    va_end(args);
    emit(line, &LogSink::warn);
}

}  // namespace engine
