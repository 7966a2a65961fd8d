#include "platform/store/progress_file.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>

namespace platform {

namespace {

constexpr std::string_view kVersionPrefix = "laser-tap-progress ";
constexpr int kVersion = 1;

struct Number {
    std::optional<int> value;
    bool outOfRange = false;
};

std::string versionLine() {
    return std::string(kVersionPrefix) + std::to_string(kVersion);
}

/// The whole of `text` as a decimal int; no value when it is not one or does not fit in 32 bits.
Number parseNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range) {
        return {std::nullopt, true};
    }
    if (error != std::errc() || last != end) {
        return {};
    }
    return {value};
}

std::string lineProblem(std::size_t lineNumber, std::string_view what) {
    return "line " + std::to_string(lineNumber) + " " + std::string(what);
}

/// Reads the first line. True when it is a version line (valid or not), so that it is not data.
bool readVersionLine(std::string_view line, std::vector<std::string>& problems) {
    if (!line.starts_with(kVersionPrefix)) {
        problems.push_back("the first line is not \"" + versionLine() + "\"");
        return false;
    }
    const Number version = parseNumber(line.substr(kVersionPrefix.size()));
    if (!version.value || *version.value < kVersion) {
        problems.push_back("the version line is unknown");
    } else if (*version.value > kVersion) {
        problems.push_back("it was written by a newer version of the game (\"" + std::string(line) +
                           "\")");
    }
    return true;
}

void readDataLine(std::string_view line, std::size_t lineNumber, ProgressContents& contents) {
    const std::size_t equals = line.find('=');
    const std::string_view key = line.substr(0, equals);
    if (equals == std::string_view::npos || !isValidProgressKey(key)) {
        contents.problems.push_back(lineProblem(lineNumber, "is not KEY=VALUE"));
        return;
    }
    const Number value = parseNumber(line.substr(equals + 1));
    if (!value.value) {
        contents.problems.push_back(
            lineProblem(lineNumber, value.outOfRange ? "has a value out of the 32-bit range"
                                                     : "has a value that is not a whole number"));
        return;
    }
    const auto [entry, added] = contents.values.insert_or_assign(std::string(key), *value.value);
    if (!added) {
        contents.problems.push_back(
            lineProblem(lineNumber, "repeats the key \"" + entry->first + "\" (the last counts)"));
    }
}

}  // namespace

bool isValidProgressKey(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(),
                                       [](char c) { return c > ' ' && c <= '~' && c != '='; });
}

ProgressContents parseProgress(std::string_view text) {
    ProgressContents contents;
    if (text.empty()) {
        contents.problems.push_back("the file is empty");
        return contents;
    }
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        ++lineNumber;
        if (end == std::string_view::npos) {
            // Every written line ends in '\n': this one was cut, so its value cannot be trusted.
            contents.problems.push_back(lineProblem(lineNumber, "is cut short"));
            break;
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (lineNumber == 1 && readVersionLine(line, contents.problems)) {
            continue;
        }
        readDataLine(line, lineNumber, contents);
    }
    return contents;
}

std::string formatProgress(const std::map<std::string, int>& values) {
    std::string text = versionLine() + '\n';
    for (const auto& [key, value] : values) {
        text += key;
        text += '=';
        text += std::to_string(value);
        text += '\n';
    }
    return text;
}

}  // namespace platform
