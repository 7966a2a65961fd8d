// The progress file parser on any bytes; what it reads must survive a write and a read unchanged.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/store/progress_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::ProgressContents read =
        platform::parseProgress(std::string_view(reinterpret_cast<const char*>(data), size));
    if (read.damaged() == read.firstProblem.empty()) {
        __builtin_trap();  // a problem is counted exactly when one is spelled out
    }
    const platform::ProgressContents again =
        platform::parseProgress(platform::formatProgress(read.values));
    if (again.damaged() || again.values != read.values) {
        __builtin_trap();
    }
    return 0;
}
