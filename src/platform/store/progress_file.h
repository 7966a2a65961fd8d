#pragma once

// The text of the progress file: the version line "laser-tap-progress 1", then one "KEY=VALUE" line
// per key, each line ending in '\n'. Keys are printable ASCII without '=' or spaces; values are
// signed 32-bit decimal.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// True for keys a progress file can hold: non-empty, printable ASCII, no '=' and no space.
bool isValidProgressKey(std::string_view key);

/// What a progress file holds, as far as it can be read.
struct ProgressContents {
    /// Every line that parses as KEY=VALUE; of a repeated key the last one.
    std::map<std::string, int> values;
    /// What is wrong with the text, in file order; empty for a file exactly as this game writes it.
    /// A file from a newer version always has one: this game cannot vouch for it.
    std::vector<std::string> problems;
};

ProgressContents parseProgress(std::string_view text);
std::string formatProgress(const std::map<std::string, int>& values);

}  // namespace platform
