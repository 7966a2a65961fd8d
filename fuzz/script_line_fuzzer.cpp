// Every line of the input through the script parser; what parses is timed at several frame rates.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/host/sdl/script_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        std::string error;
        const auto parsed = app::parseScriptLine(line, error);
        if (parsed && parsed->kind == app::ScriptLine::Kind::Wait) {
            for (int fps : {1, 60, 1000}) {
                app::waitFrames(parsed->seconds, fps);
            }
        }
        if (!parsed && error.empty()) {
            __builtin_trap();  // a refused line always says why
        }
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return 0;
}
