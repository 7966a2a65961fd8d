// Any bytes as the start of a script: the recording header reader must refuse with a reason or
// give a start within the limits the replay relies on, and what it gives must survive being
// written as a header and read again unchanged.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/host/options.h"
#include "app/host/sdl/recording_start.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    const auto start = app::parseRecordingStart(app::readRecordingHead(script), error);
    if (!start) {
        return 0;
    }
    if (!error.empty() || start->width < 1 || start->width > app::kMaxWindowSide ||
        start->height < 1 || start->height > app::kMaxWindowSide || start->level < 0 ||
        start->level > 35 || (start->music != 0 && start->music != 1)) {
        __builtin_trap();
    }
    for (const auto& [key, value] : start->unlocks) {
        if (value == 0) {
            __builtin_trap();  // 0 is what an absent key reads as: never recorded
        }
    }
    std::istringstream again(app::recordingHeader(*start) + "frames 1\n");
    const auto reread = app::parseRecordingStart(app::readRecordingHead(again), error);
    if (!reread || *reread != *start) {
        __builtin_trap();
    }
    return 0;
}
