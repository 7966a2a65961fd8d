/*
 * Turns one line of a play script into a ScriptLine, or into nothing plus a reason. The line is
 * split into words, the first word picks the branch, and each branch makes sure its arguments are
 * there before reading them. Numbers must use up their whole word and stay within a range. Blank
 * and comment lines succeed as Kind::Nothing, which keeps them apart from errors.
 */
#include "app/host/sdl/script_line.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <map>
#include <vector>

#include "engine/events.h"

namespace app {

namespace {

using Kind = ScriptLine::Kind;

/// Longest wait a script may ask for, and most frames; beyond is a typo, not a soak run.
constexpr double kMaxWaitSeconds = 1e6;
constexpr std::int64_t kMaxFrames = 1'000'000'000;
/// Farthest a touch may be from the window's corner, in pixels: far beyond any screen, and well
/// within what a float holds exactly enough.
constexpr double kMaxTouchPixels = 1e6;

// The words are views into text, not copies, so they are usable only while the caller's buffer
// lives. Runs of spaces and tabs count as one separator.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
            ++i;
        }
        // Trailing blanks bring start to the end of the text, and no empty word may be added for
        // them.
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

/// Decimal numbers only: an optional '-', digits, an optional fraction.
std::optional<double> parseDecimal(std::string_view text) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    // This scan comes before from_chars because that would also accept "inf" and "nan". Just one
    // '-' is skipped, so "--5" fails here.
    for (std::size_t j = i; j < text.size(); ++j) {
        if (text[j] >= '0' && text[j] <= '9') {
            ++digits;
        } else if (text[j] == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses "", "-" and "."; "5." and ".5" have a digit and pass.
    if (digits == 0) {
        return std::nullopt;
    }
    double value = 0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // Well-formed text can still fail: a number with hundreds of digits is out of range for a
    // double.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string quoted(std::string_view word) {
    // Appended piece by piece: GCC 12's -Wrestrict misfires on "'" + std::string at -O3.
    std::string out(1, '\'');
    out += word;
    out += '\'';
    return out;
}

/// The words after the first, joined by single spaces.
std::string restOf(const std::vector<std::string_view>& words) {
    // Starts at 1 to leave out the command; "key Left   Shift" gives "Left Shift", the spelling
    // SDL knows.
    std::string rest;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (i > 1) {
            rest += ' ';
        }
        rest += words[i];
    }
    return rest;
}

// words must hold at least the command itself, or size() - 1 would wrap around.
bool expectCount(const std::vector<std::string_view>& words, std::size_t arguments,
                 const char* usage, std::string& error) {
    if (words.size() - 1 == arguments) {
        return true;
    }
    error = std::string(words.size() - 1 < arguments ? "missing argument" : "extra argument") +
            ": expected '" + usage + "'";
    return false;
}

std::optional<ScriptLine> parsePoint(Kind kind, const std::vector<std::string_view>& words,
                                     std::string& error) {
    const std::string usage = std::string(words[0]) + " X Y";
    if (!expectCount(words, 2, usage.c_str(), error)) {
        return std::nullopt;
    }
    const auto x = parseDecimal(words[1]);
    const auto y = parseDecimal(words[2]);
    if (!x || !y) {
        // When both coordinates are bad, the first one is named.
        error = "not a number: " + quoted(x ? words[2] : words[1]);
        return std::nullopt;
    }
    // The range is checked on the doubles, before they are narrowed to float; both limits are
    // allowed.
    for (const auto& [value, word] : {std::pair{*x, words[1]}, std::pair{*y, words[2]}}) {
        if (std::abs(value) > kMaxTouchPixels) {
            error = std::string(words[0]) + " wants window pixels from -" +
                    std::to_string(int(kMaxTouchPixels)) + " to " +
                    std::to_string(int(kMaxTouchPixels)) + ", not " + quoted(word);
            return std::nullopt;
        }
    }
    ScriptLine line;
    line.kind = kind;
    line.point = {static_cast<float>(*x), static_cast<float>(*y)};
    return line;
}

}  // namespace

std::optional<int> keyCodeForName(const std::string& name) {
    // Tested before SDL is asked, so "back" in any letter case gives the engine's own code.
    if (SDL_strcasecmp(name.c_str(), "back") == 0) {
        return engine::kKeyBack;
    }
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) {
        return std::nullopt;
    }
    // Other keys are shifted by kKeyOther: "a" is 97 in SDL and becomes kKeyOther + 97.
    return engine::kKeyOther + static_cast<int>(key);
}

std::int64_t waitFrames(double seconds, int fps) {
    // At 60 fps, 0.5 s gives 30 frames, 0.01 s (0.6) gives 1 and 0.008 s (0.48) gives none.
    return std::llround(seconds * fps);
}

std::optional<ScriptLine> parseScriptLine(std::string_view text, std::string& error) {
    // splitWords does not treat a carriage return as a blank, so "cancel\r" would be an unknown
    // command.
    if (text.ends_with('\r')) {
        text.remove_suffix(1);
    }
    const auto words = splitWords(text);
    // A '#' counts only at the start of the first word; "tap 1 2 # here" fails with an extra
    // argument.
    if (words.empty() || words[0].starts_with('#')) {
        return ScriptLine{};
    }
    static const std::map<std::string_view, Kind, std::less<>> kPlain{
        {"cancel", Kind::Cancel},
        {"background", Kind::Background},
        {"foreground", Kind::Foreground},
        {"dump", Kind::Dump},
    };
    static const std::map<std::string_view, Kind, std::less<>> kPointed{
        {"down", Kind::Down}, {"move", Kind::Move}, {"up", Kind::Up}, {"tap", Kind::Tap}};
    const std::string_view word = words[0];
    if (const auto plain = kPlain.find(word); plain != kPlain.end()) {
        // data() can serve as a C string because the map's keys view whole string literals, which
        // end in a null.
        if (!expectCount(words, 0, plain->first.data(), error)) {
            return std::nullopt;
        }
        ScriptLine line;
        line.kind = plain->second;
        return line;
    }
    if (const auto pointed = kPointed.find(word); pointed != kPointed.end()) {
        return parsePoint(pointed->second, words, error);
    }
    ScriptLine line;
    if (word == "wait") {
        if (!expectCount(words, 1, "wait SECONDS", error)) {
            return std::nullopt;
        }
        const auto seconds = parseDecimal(words[1]);
        if (!seconds || *seconds < 0 || *seconds > kMaxWaitSeconds) {
            error = "wait wants seconds from 0 to " + std::to_string(int(kMaxWaitSeconds)) +
                    ", not " + quoted(words[1]);
            return std::nullopt;
        }
        line.kind = Kind::Wait;
        line.seconds = *seconds;
        return line;
    }
    if (word == "frames") {
        if (!expectCount(words, 1, "frames N", error)) {
            return std::nullopt;
        }
        const char* end = words[1].data() + words[1].size();
        const auto result = std::from_chars(words[1].data(), end, line.frames);
        // from_chars stops at the first character it cannot use, so "10x" and "1.5" are caught by
        // comparing ptr with the end.
        if (result.ec != std::errc() || result.ptr != end || line.frames < 0 ||
            line.frames > kMaxFrames) {
            error = "frames wants a whole number from 0 to " + std::to_string(kMaxFrames) +
                    ", not " + quoted(words[1]);
            return std::nullopt;
        }
        line.kind = Kind::Frames;
        return line;
    }
    if (word == "key") {
        // SDL key names may hold spaces ("Left Shift"), so the name is the rest of the line.
        const std::string name = restOf(words);
        if (name.empty()) {
            error = "missing argument: expected 'key KEY'";
            return std::nullopt;
        }
        const auto code = keyCodeForName(name);
        if (!code) {
            error = "unknown key name " + quoted(name);
            return std::nullopt;
        }
        line.kind = Kind::Key;
        line.keyCode = *code;
        return line;
    }
    if (word == "screenshot") {
        line.file = restOf(words);
        if (line.file.empty()) {
            error = "missing argument: expected 'screenshot FILE'";
            return std::nullopt;
        }
        line.kind = Kind::Screenshot;
        return line;
    }
    // Commands are matched in exact lower case, so "Tap" ends up here.
    error = "unknown command " + quoted(word);
    return std::nullopt;
}

}  // namespace app
