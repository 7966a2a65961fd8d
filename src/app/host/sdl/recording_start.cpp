#include "app/host/sdl/recording_start.h"

#include <charconv>
#include <sstream>

#include "platform/store/file_settings_store.h"
#include "shell/progress_store.h"

namespace app {

namespace {

bool parseInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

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
        text += (text.empty() ? "" : " ") + key + "=" + std::to_string(value);
    }
    return text;
}

bool parseUnlocks(const std::string& text, std::map<std::string, int>& unlocks) {
    if (text == "none") {
        return true;
    }
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        const auto eq = word.find('=');
        int value = 0;
        if (eq == std::string::npos || !parseInt(std::string_view(word).substr(eq + 1), value) ||
            !isUnlockKey(word.substr(0, eq))) {
            return false;
        }
        unlocks[word.substr(0, eq)] = value;
    }
    return !unlocks.empty();
}

}  // namespace

std::string recordingHeader(const RecordingStart& start) {
    return std::string(kRecordingMark) + "\n" + "# window " + std::to_string(start.width) + "x" +
           std::to_string(start.height) + "\n" + "# level " + std::to_string(start.level) + "\n" +
           "# music " + std::to_string(start.music) + "\n" + "# unlocks " +
           unlocksText(start.unlocks) + "\n";
}

std::vector<std::string> readRecordingHead(std::istream& script) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(script, line);) {
        lines.push_back(line);
        if (lines.size() == 1 ? line.rfind(kRecordingMark, 0) != 0 : !line.starts_with('#')) {
            break;
        }
    }
    return lines;
}

std::optional<RecordingStart> parseRecordingStart(const std::vector<std::string>& lines,
                                                  std::string& error) {
    auto trimmed = [](std::string line) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        return line;
    };
    if (lines.empty() || trimmed(lines[0]) != kRecordingMark) {
        return std::nullopt;
    }
    RecordingStart start;
    bool window = false;
    for (std::size_t i = 1; i < lines.size() && lines[i].starts_with('#'); ++i) {
        const std::string line = trimmed(lines[i]);
        const auto space = line.find(' ', 2);
        const std::string key = line.substr(2, space == std::string::npos ? space : space - 2);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        bool ok = true;
        if (key == "window") {
            const auto x = value.find('x');
            window = ok = x != std::string::npos &&
                          parseInt(std::string_view(value).substr(0, x), start.width) &&
                          parseInt(std::string_view(value).substr(x + 1), start.height) &&
                          start.width > 0 && start.height > 0;
        } else if (key == "level") {
            ok = parseInt(value, start.level) && start.level >= 0 &&
                 start.level <= progress::kLastLevel;
        } else if (key == "music") {
            ok = parseInt(value, start.music);
        } else if (key == "unlocks") {
            ok = parseUnlocks(value, start.unlocks);
        }
        if (!ok) {
            error = "line " + std::to_string(i + 1) + " of the recording's header: cannot read '" +
                    line + "'";
            return std::nullopt;
        }
    }
    if (!window) {
        error = "the recording's header gives no '# window WxH' line";
        return std::nullopt;
    }
    return start;
}

std::map<std::string, int> storedUnlocks(engine::SettingsStore& store) {
    std::map<std::string, int> unlocks;
    for (int level = progress::kFirstLockedLevel; level <= progress::kLastLevel; ++level) {
        const std::string key = progress::unlockKey(level);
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
    if (held == start.unlocks) {
        return true;
    }
    std::error_code ec;
    if (held.empty() && !std::filesystem::exists(dataDir / platform::kProgressFileName, ec)) {
        for (const auto& [key, value] : start.unlocks) {
            store.setIntegerForKey(key, value);
        }
        return true;
    }
    error = "the recording started with unlocks " + unlocksText(start.unlocks) + ", but " +
            dataDir.string() + " holds " + unlocksText(held) +
            "; replay it with --data-dir set to a new directory";
    return false;
}

}  // namespace app
