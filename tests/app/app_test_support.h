#pragma once

// Running the real laser-tap binary headless, and reading what it printed and drew.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

namespace app_test {

const std::string kClick = "audio: playEffect Click.mp3 loop=0 pitch=1 pan=0 gain=1";

/// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

/// An assets directory in `dir` like the game's (its files linked), with some pictures changed.
class AlteredAssets {
  public:
    struct Changes {
        /// Replaced by one transparent pixel.
        std::vector<std::string> tiny = {};
        /// Left out.
        std::vector<std::string> missing = {};
        /// Cut to their first third, header and all.
        std::vector<std::string> cut = {};
    };
    AlteredAssets(const TempDir& dir, const Changes& changes);
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

/// `laser-tap --headless --script - --data-dir <dataDir>` plus `options`, with `script` on stdin.
RunResult playScript(const std::string& script, const std::string& dataDir,
                     const std::vector<std::string>& options = {});

/// What one headless run printed, split at its state dumps. `segments[i]` holds the other lines
/// printed before `states[i]` (since the dump before it); `segments.back()` what came after the
/// last dump.
struct GameRun {
    std::optional<int> status;
    std::vector<nlohmann::json> states;
    std::vector<std::vector<std::string>> segments{1};
    std::string err;

    static GameRun of(const RunResult& result);

    /// The `nth` state dumped at `frame`; throws when there is none, so a case fails clearly.
    const nlohmann::json& at(int frame, int nth = 0) const;
    /// The lines printed between the `nth` dump at `from` and the next dump.
    const std::vector<std::string>& after(int from, int nth = 0) const;
    /// Every line but the dumps, in order.
    std::vector<std::string> events() const;
    long count(const std::string& line) const;
};

/// The JSON objects of the "state: " lines, in order.
inline std::vector<nlohmann::json> states(const RunResult& result) {
    return GameRun::of(result).states;
}

/// The entry of the named node in a state, or null.
const nlohmann::json* findNode(const nlohmann::json& state, const std::string& name);

/// Centre of a node's bounding box, in window pixels.
double screenCentreX(const nlohmann::json& entry);
double screenCentreY(const nlohmann::json& entry);

/// Pixels of a picture file (a screenshot or a window grab), RGBA; empty when it cannot be read.
struct Grab {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    static Grab load(const std::string& file);
    /// Share of pixels in the box that are not near black.
    double litShare(int x0, int y0, int x1, int y1) const;
    /// Pixels of the box that differ from `other`'s.
    int differences(const Grab& other, int x0, int y0, int x1, int y1) const;
};

}  // namespace app_test
