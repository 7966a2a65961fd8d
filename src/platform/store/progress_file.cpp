/*
 * Turns the text of a progress file into a map of keys to ints, and such a map back into text.
 * Parsing walks the text once: the first line that is not blank is tried as the version line, the
 * others go to readDataLine(), which fills the map. A bad line does not stop the walk; it is
 * counted through ProblemList, which writes into the same ProgressContents that is returned, so
 * the readable values survive beside the problem count.
 */
#include "platform/store/progress_file.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace platform {

namespace {

// The ending space is part of the match. A bare "laser-tap-progress" is therefore no version line
// and counts as two problems: a wrong first line, then a data line without '='.
constexpr std::string_view kVersionPrefix = "laser-tap-progress ";
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
constexpr int kVersion = 1;

// `value` is empty for both kinds of failure; `outOfRange` tells a number that is too big from
// text that is no number.
struct Number {
    std::optional<int> value;
    bool outOfRange = false;
};

std::string versionLine() {
    return std::string(kVersionPrefix) + std::to_string(kVersion);
}

// Gives a view into the same characters, not a copy. Lines are split at '\n' alone, so dropping
// '\r' here is what makes "\r\n" files readable.
std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

/// The whole of `text` as a decimal int; no value when it is not one or does not fit in 32 bits.
Number parseNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range) {
        return {std::nullopt, true};
    }
    // from_chars stops at the first character that does not fit: "12x" yields 12 with `last` at
    // the 'x', so only the comparison with `end` refuses it. It takes "-5" but neither "+5" nor
    // leading spaces, hence the callers trim first.
    if (error != std::errc() || last != end) {
        return {};
    }
    return {value};
}

/// Counts every problem but spells out only the first, so a file of a million bad lines costs no
/// more memory than one of a single bad line.
class ProblemList {
  public:
    explicit ProblemList(ProgressContents& contents) : contents_(contents) {}

    template <typename Describe>
    void add(Describe describe) {
        // Compares the count before the increment, so `describe` runs for the first problem and no
        // later message is even built.
        if (contents_.problemCount++ == 0) {
            contents_.firstProblem = describe();
        }
    }
    void atLine(std::size_t lineNumber, std::string_view what) {
        add([&] { return "line " + std::to_string(lineNumber) + " " + std::string(what); });
    }

  private:
    ProgressContents& contents_;
};

/// Reads the first line. True when it is a version line (valid or not), so that it is not data.
bool readVersionLine(std::string_view line, ProblemList& problems) {
    if (!line.starts_with(kVersionPrefix)) {
        problems.add([] { return "the first line is not \"" + versionLine() + "\""; });
        return false;
    }
    const Number version = parseNumber(trimmed(line.substr(kVersionPrefix.size())));
    // "abc", 0 and a number too big for an int all end here; 2 goes to the branch below. Neither
    // stops the parse: the lines that follow are still read.
    if (!version.value || *version.value < kVersion) {
        problems.add([] { return std::string("the version line is unknown"); });
    } else if (*version.value > kVersion) {
        problems.add([&] {
            return "it was written by a newer version of the game (\"" + std::string(line) + "\")";
        });
    }
    return true;
}

void readDataLine(std::string_view line, std::size_t lineNumber, ProgressContents& contents,
                  ProblemList& problems) {
    // The first '=' splits the line, so "a=b=3" has the key "a" and the value "b=3", which is then
    // refused as a number.
    const std::size_t equals = line.find('=');
    const std::string_view key = trimmed(line.substr(0, equals));
    if (equals == std::string_view::npos || !isValidProgressKey(key)) {
        problems.atLine(lineNumber, "is not KEY=VALUE");
        return;
    }
    const Number value = parseNumber(trimmed(line.substr(equals + 1)));
    if (!value.value) {
        problems.atLine(lineNumber, value.outOfRange ? "has a value out of the 32-bit range"
                                                     : "has a value that is not a whole number");
        return;
    }
    // Assigns even when the key exists, which makes the last line win; `added` only decides
    // whether the repeat is counted.
    const auto [entry, added] = contents.values.insert_or_assign(std::string(key), *value.value);
    if (!added) {
        problems.atLine(lineNumber, "repeats the key \"" + entry->first + "\" (the last counts)");
    }
}

}  // namespace

bool isValidProgressKey(std::string_view key) {
    // Bytes from 0x80 up fail whether char is signed (negative, so below ' ') or unsigned (above
    // '~').
    return !key.empty() && std::all_of(key.begin(), key.end(),
                                       [](char c) { return c > ' ' && c <= '~' && c != '='; });
}

ProgressContents parseProgress(std::string_view text) {
    ProgressContents contents;
    ProblemList problems(contents);
    // Has to go before the first line is compared, or the version prefix would not match.
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // Without this check the loop would skip every blank line and return no values and no problem.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        problems.add([] { return std::string("the file is empty"); });
        return contents;
    }
    std::size_t lineNumber = 0;
    bool versionSeen = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++lineNumber;
        const std::string_view line = text.substr(start, end - start);
        // Moved on before any `continue`, so the loop cannot stall. On a last line without '\n' it
        // becomes size + 1, which ends the loop.
        start = end + 1;
        if (trimmed(line).empty()) {
            continue;
        }
        if (!versionSeen) {
            versionSeen = true;
            // A first line such as "Unlock_05=1005" is counted as a problem but falls through to
            // be read as data, so its value is kept.
            if (readVersionLine(trimmed(line), problems)) {
                continue;
            }
        }
        readDataLine(line, lineNumber, contents, problems);
    }
    return contents;
}

// Lines come out in the map's key order, so equal maps give equal text. Keys are written as they
// are and must pass isValidProgressKey() to be read back.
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
