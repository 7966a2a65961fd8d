// Any bytes as a command line (arguments split at NUL bytes): the option parser must refuse with a
// reason or give options within the ranges the hosts rely on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    while (!text.empty()) {
        const std::size_t end = text.find('\0');
        args.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    const app::ParsedOptions parsed = app::parseOptions(args);
    if (!parsed.error.empty() || parsed.options.help) {
        return 0;
    }
    const app::Options& o = parsed.options;
    const bool sized = o.windowWidth > 0 || o.windowHeight > 0;
    if ((sized && (o.windowWidth < 1 || o.windowWidth > app::kMaxWindowSide || o.windowHeight < 1 ||
                   o.windowHeight > app::kMaxWindowSide)) ||
        o.fps < 1 || o.fps > 1000 || o.level < 0 || o.level > 35 || o.autoplayFrom < 1 ||
        o.autoplayTo > 35 || o.autoplayFrom > o.autoplayTo ||
        (o.headless && o.script.empty() && !o.autoplay) || (!o.headless && !o.script.empty()) ||
        (o.dataDir && o.dataDir->empty()) || (o.assetsDir && o.assetsDir->empty())) {
        __builtin_trap();
    }
    return 0;
}
