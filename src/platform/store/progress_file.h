#pragma once

// The text of the progress file: the version line "laser-tap-progress 1", then one "KEY=VALUE" line
// per key, each line ending in '\n'. Keys are printable ASCII without '=' or spaces; values are
// signed 32-bit decimal. A file edited by hand is read for what it says: blank lines, spaces around
// the key and the value, "\r\n" line ends, a leading byte-order mark and a last line without its
// '\n' are all taken as meant.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace platform {

/// True for keys a progress file can hold: non-empty, printable ASCII, no '=' and no space.
bool isValidProgressKey(std::string_view key);

/// What a progress file holds, as far as it can be read.
struct ProgressContents {
    /// Every line that parses as KEY=VALUE; of a repeated key the last one.
    std::map<std::string, int> values;
    /// The first thing wrong with the text, and how many things are; count 0 for a file this game
    /// can vouch for. A file from a newer version always has one.
    std::string firstProblem;
    std::size_t problemCount = 0;

    bool damaged() const { return problemCount != 0; }
};

ProgressContents parseProgress(std::string_view text);
std::string formatProgress(const std::map<std::string, int>& values);

}  // namespace platform
