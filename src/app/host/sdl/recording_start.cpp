/*
 * Writes and reads the header that lets a replay start where a recorded session did, and brings a
 * data directory to that state. readRecordingHead takes the leading lines off a script,
 * parseRecordingStart turns them into a RecordingStart, and prepareReplayProgress compares its
 * unlocks with those on disk. Parsed and stored unlock maps both leave out zero values, so plain
 * map equality decides whether they match.
 */
#include "app/host/sdl/recording_start.h"

#include <set>
#include <sstream>

#include "app/host/options.h"
#include "platform/store/file_settings_store.h"
#include "shell/progress_store.h"

namespace app {

namespace {

// Compares with each generated key instead of reading digits, so only the exact spelling unlockKey
// produces passes.
bool isUnlockKey(const std::string& key) {
    for (int level = progress::kFirstLockedLevel; level <= progress::kLastLevel; ++level) {
        if (key == progress::unlockKey(level)) {
            return true;
        }
    }
    return false;
}

std::string unlocksText(const std::map<std::string, int>& unlocks) {
    if (unlocks.empty()) {
        return "none";
    }
    std::string text;
    for (const auto& [key, value] : unlocks) {
        // The map is sorted by key, so equal unlocks give equal text, such as "Unlock_02=1002
        // Unlock_03=1003".
        text += (text.empty() ? "" : " ") + key + "=" + std::to_string(value);
    }
    return text;
}

/// The words KEY=VALUE of "# unlocks": known unlock keys, each once, with a value other than 0
/// (an absent key reads as 0 and is never recorded); empty when they are, else what is wrong.
std::string parseUnlocks(const std::string& text, std::map<std::string, int>& unlocks) {
    if (text == "none") {
        return {};
    }
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        const auto eq = word.find('=');
        // Without '=', eq is npos and the key is the whole word; the next test must refuse that
        // before eq + 1 is used, since it would wrap to 0.
        const std::string key = word.substr(0, eq);
        int value = 0;
        if (eq == std::string::npos || !isUnlockKey(key)) {
            return "'" + word + "' is not Unlock_NN=VALUE with NN 02-35";
        }
        if (!parseWholeInt(std::string_view(word).substr(eq + 1), value) || value == 0) {
            return "'" + word + "' wants a whole 32-bit value other than 0";
        }
        // emplace keeps the first value and returns false for a key already there, which is how a
        // repeat is noticed.
        if (!unlocks.emplace(key, value).second) {
            return key + " is given twice";
        }
    }
    // The map is still empty here only when the text held no words at all, because a bad word
    // returns from inside the loop.
    return unlocks.empty() ? "it gives no key (write 'none')" : "";
}

/// Reads one header line's `value` for `key` into `start`; empty when it reads, else what is
/// wrong. Lines with other keys are comments (a later version's, or the body's).
std::string readHeaderValue(const std::string& key, const std::string& value,
                            RecordingStart& start) {
    if (key == "window") {
        return parseWindowSize(value, start.width, start.height)
                   ? ""
                   : "the window wants WIDTHxHEIGHT in pixels, each 1-" +
                         std::to_string(kMaxWindowSide);
    }
    // The number is parsed into start before its range is checked, so a refused -1 may stay there;
    // parseRecordingStart then returns nothing and drops start.
    if (key == "level") {
        return parseWholeInt(value, start.level) && start.level >= 0 &&
                       start.level <= progress::kLastLevel
                   ? ""
                   : "the level wants 0 (the home screen) to " +
                         std::to_string(progress::kLastLevel);
    }
    if (key == "music") {
        return parseWholeInt(value, start.music) && (start.music == 0 || start.music == 1)
                   ? ""
                   : "the music switch wants 0 or 1";
    }
    if (key == "unlocks") {
        return parseUnlocks(value, start.unlocks);
    }
    return {};
}

}  // namespace

std::string recordingHeader(const RecordingStart& start) {
    return std::string(kRecordingMark) + "\n" + "# window " + std::to_string(start.width) + "x" +
           std::to_string(start.height) + "\n" + "# level " + std::to_string(start.level) + "\n" +
           "# music " + std::to_string(start.music) + "\n" + "# unlocks " +
           unlocksText(start.unlocks) + "\n";
}

std::vector<std::string> readRecordingHead(std::istream& script, bool* lastCut) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(script, line);) {
        // The line is kept before it is tested: the one that ends the head has already left the
        // stream, and a replay would lose it otherwise.
        lines.push_back(line);
        if (lastCut != nullptr) {
            // A line read up to the end of the stream had no newline.
            *lastCut = script.eof();
        }
        // The first line needs only to begin with the mark, which leaves room for a carriage
        // return that parseRecordingStart trims. A script opening with "wait 1" therefore yields
        // just that line.
        if (lines.size() == 1 ? line.rfind(kRecordingMark, 0) != 0 : !line.starts_with('#')) {
            break;
        }
    }
    return lines;
}

std::optional<RecordingStart> parseRecordingStart(const std::vector<std::string>& lines,
                                                  std::string& error) {
    // getline removes only the newline, so a script with CRLF line ends still carries a carriage
    // return here.
    auto trimmed = [](std::string line) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        return line;
    };
    // error is left untouched for a script without the mark, so a caller that passes it in empty
    // can tell a plain script from a broken header.
    if (lines.empty() || trimmed(lines[0]) != kRecordingMark) {
        return std::nullopt;
    }
    RecordingStart start;
    std::set<std::string> given;
    for (std::size_t i = 1; i < lines.size() && lines[i].starts_with('#'); ++i) {
        const std::string line = trimmed(lines[i]);
        // "# KEY VALUE"; a bare "#" or a line of other words is a comment.
        std::istringstream words(line.substr(1));
        std::string key;
        words >> key;
        std::string value;
        // The rest of the line is the value, inner spaces included, because "unlocks" holds
        // several words. A bare "#" leaves both key and value empty and so counts as a comment.
        std::getline(words >> std::ws, value);
        std::string problem = readHeaderValue(key, value, start);
        // Only the four known keys are checked for repeats; comments may start with the same word
        // as often as they like.
        if (problem.empty() &&
            (key == "window" || key == "level" || key == "music" || key == "unlocks") &&
            !given.insert(key).second) {
            problem = "it repeats '# " + key + "'";
        }
        if (!problem.empty()) {
            error = "line " + std::to_string(i + 1) + " of the recording's header, '" + line +
                    "': " + problem;
            return std::nullopt;
        }
    }
    // The window is the one required line. The others fall back to the defaults of RecordingStart:
    // level 0, music 1, no unlocks.
    if (!given.contains("window")) {
        error = "the recording's header gives no '# window WxH' line";
        return std::nullopt;
    }
    return start;
}

std::map<std::string, int> storedUnlocks(engine::SettingsStore& store) {
    std::map<std::string, int> unlocks;
    for (int level = progress::kFirstLockedLevel; level <= progress::kLastLevel; ++level) {
        const std::string key = progress::unlockKey(level);
        // A stored 0 and an absent key look the same through the default of 0, and both are left
        // out.
        if (const int value = store.getIntegerForKey(key, 0); value != 0) {
            unlocks[key] = value;
        }
    }
    return unlocks;
}

bool prepareReplayProgress(const RecordingStart& start, const std::filesystem::path& dataDir,
                           std::string& error) {
    platform::FileSettingsStore store(dataDir);
    const auto held = storedUnlocks(store);
    // Tested before anything is written, so a recording without unlocks accepts a directory that
    // has none, with or without a progress file.
    if (held == start.unlocks) {
        return true;
    }
    std::error_code ec;
    // No unlocks is not enough to write here: an existing progress file may hold other values, so
    // it is refused too. With ec, a failed lookup gives false instead of throwing.
    if (held.empty() && !std::filesystem::exists(dataDir / platform::kProgressFileName, ec)) {
        for (const auto& [key, value] : start.unlocks) {
            store.setIntegerForKey(key, value);
        }
        // The setter's result is not used; a write that failed shows as a key the store still
        // lists as unsaved.
        if (store.unsavedKeys().empty()) {
            return true;
        }
        error = "cannot give " + dataDir.string() + " the recorded unlocks " +
                unlocksText(start.unlocks) + " (the line above says why)";
        return false;
    }
    error = "the recording started with unlocks " + unlocksText(start.unlocks) + ", but " +
            dataDir.string() + " holds " + unlocksText(held) +
            "; replay it with --data-dir set to a new directory";
    return false;
}

}  // namespace app
