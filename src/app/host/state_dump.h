#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/host/traced_audio.h"

namespace app {

/// What the dump needs beside the scene runner: the frame clock and the audio state.
struct DumpContext {
    std::int64_t frame = 0;
    int fps = 60;
    const TracedAudio* audio = nullptr;
};

/// The "state:" object of the running game: clock, globals, the newest scene's layer, its
/// fields and its named nodes.
nlohmann::ordered_json dumpState(const DumpContext& context);

/// The text of the "state:" line: the dump on one line.
std::string stateLine(const DumpContext& context);

}  // namespace app
