#pragma once

#include <filesystem>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services.h"

namespace app {

/// What a recorded window session started from, kept in the recording's leading comment lines
/// so that a headless replay can start from the same place:
///
///     # laser-tap recording of a window session
///     # window 576x1024
///     # level 0
///     # music 1
///     # unlocks Unlock_02=1002 Unlock_03=1003
///
/// `level` is the level the session opened right after launch (0: the home screen), `music` the
/// sound switch at launch, `unlocks` the data directory's unlock keys that held a value ("none"
/// when none did).
struct RecordingStart {
    int width = 0, height = 0;
    int level = 0;
    int music = 1;
    std::map<std::string, int> unlocks;

    bool operator==(const RecordingStart&) const = default;
};

/// The first line of every recording.
inline constexpr const char* kRecordingMark = "# laser-tap recording of a window session";
/// The last line of a recording of a whole session starts with this, followed by why it ended.
inline constexpr const char* kRecordingEndPrefix = "# end: ";
/// The last line of a recording that stopped before its session ended starts with this, followed
/// by why (its size limit, a write that failed).
inline constexpr const char* kRecordingStopPrefix = "# the recording stops here: ";

/// The leading comment lines for `start`, each ending in a newline.
std::string recordingHeader(const RecordingStart& start);

/// Takes a script's first line and, when it is `kRecordingMark`, the comment lines after it and
/// the first line that is not one: the lines a replay reads before it starts. `lastCut`, when
/// given, tells whether the last of them ended the script without its newline.
std::vector<std::string> readRecordingHead(std::istream& script, bool* lastCut = nullptr);

/// Reads a script's leading comment lines (`lines`, in order). Nothing when they are not a
/// recording's header; nothing with the reason in `error` when they are one but a line of it
/// cannot be read.
std::optional<RecordingStart> parseRecordingStart(const std::vector<std::string>& lines,
                                                  std::string& error);

/// The unlock keys "Unlock_02".."Unlock_35" that hold a value other than 0.
std::map<std::string, int> storedUnlocks(engine::SettingsStore& store);

/// Makes the progress in `dataDir` what the recording started from: a directory without a
/// progress file gets the recorded unlocks, one that holds them already is left alone, and one
/// that holds others is refused (false, with the reason in `error`), since the replay would
/// neither match the session nor leave that progress as it was.
bool prepareReplayProgress(const RecordingStart& start, const std::filesystem::path& dataDir,
                           std::string& error);

}  // namespace app
