/*
 * Formats printf-style lines and hands them to the platform's log sink, or to stderr while there
 * is none. log() and warn() differ in the sink method they pass to emit().
 */
#include "engine/log.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/director.h"

namespace engine {

namespace {

/// A printf-style line, formatted on the stack when it fits, so the game's own lines allocate
/// nothing.
class Line {
  public:
    Line(const char* format, va_list args) {
        va_list measure;
        // Formatting uses up an argument list, so the first attempt works on a copy and leaves
        // `args` for a second one.
        va_copy(measure, args);
        const int length = std::vsnprintf(buffer_.data(), buffer_.size(), format, measure);
        va_end(measure);
        // The terminator needs a place too: 255 characters fit, 256 go to the string. A formatting
        // error gives a negative length and leaves the text empty.
        if (length >= 0 && static_cast<std::size_t>(length) < buffer_.size()) {
            text_ = {buffer_.data(), static_cast<std::size_t>(length)};
        } else if (length > 0) {
            long_.resize(static_cast<std::size_t>(length));
            // The extra one is the string's own terminator slot, which vsnprintf fills with a
            // null.
            std::vsnprintf(long_.data(), long_.size() + 1, format, args);
            text_ = long_;
        }
    }
    // text_ points into this object's own storage, so a copy would view the buffer of the
    // original.
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    std::string_view text() const { return text_; }

  private:
    std::array<char, 256> buffer_;
    std::string long_;
    std::string_view text_;
};

/// To the sink, or to stderr before one is installed.
void emit(std::string_view line, void (LogSink::*write)(std::string_view)) {
    if (LogSink* sink = Director::instance().services().log) {
        (sink->*write)(line);
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

}  // namespace

void log(const char* text, ...) {
    va_list args;
    va_start(args, text);
    const Line line(text, args);
    va_end(args);
    emit(line.text(), &LogSink::write);
}

void warn(const char* text, ...) {
    va_list args;
    va_start(args, text);
    const Line line(text, args);
    va_end(args);
    emit(line.text(), &LogSink::warn);
}

}  // namespace engine
