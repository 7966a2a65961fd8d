#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/geometry.h"

namespace app {

/// One parsed line of a play script.
struct ScriptLine {
    enum class Kind {
        Nothing,  // blank or comment
        Wait,
        Frames,
        Down,
        Move,
        Up,
        Cancel,
        Tap,
        Key,
        Background,
        Foreground,
        Dump,
        Screenshot,
    };
    Kind kind = Kind::Nothing;
    /// Wait: simulated seconds, >= 0.
    double seconds = 0;
    /// Frames: how many, >= 0.
    std::int64_t frames = 0;
    /// Down, Move, Up, Tap: window pixels, origin top-left.
    engine::Vec2 point;
    /// Key: the engine key code (6 for back).
    int keyCode = 0;
    /// Screenshot: the PNG file to write.
    std::string file;
};

/// Parses one line (without its newline; a trailing carriage return is ignored). Nothing when
/// the line cannot be parsed, with the reason in `error`.
std::optional<ScriptLine> parseScriptLine(std::string_view text, std::string& error);

/// The engine key code of a key named as SDL names keys ("space", "a", "Left Shift"); "back" is
/// the back key. Nothing for an unknown name.
std::optional<int> keyCodeForName(const std::string& name);

/// Frames a wait of `seconds` runs: round(seconds x fps).
std::int64_t waitFrames(double seconds, int fps);

}  // namespace app
