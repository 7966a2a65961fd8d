#pragma once

// Running the real laser-tap binary headless, and reading what it printed.

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"

namespace app_test {

/// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lasertap-app-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

/// `laser-tap --headless --script - --data-dir <dir>` plus `extra`, with `script` on stdin.
inline RunResult playScript(const std::string& script, const TempDir& data,
                            const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv{LASERTAP_EXE, "--headless", "--script",
                                  "-",          "--data-dir", data.file("data")};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return run(argv, script);
}

/// The JSON objects of the "state: " lines, in order.
inline std::vector<nlohmann::json> states(const RunResult& result) {
    std::vector<nlohmann::json> found;
    for (const auto& line : result.lines()) {
        if (line.rfind("state: ", 0) == 0) {
            found.push_back(nlohmann::json::parse(line.substr(7)));
        }
    }
    return found;
}

/// The entry of the named node in a state, or null.
inline const nlohmann::json* findNode(const nlohmann::json& state, const std::string& name) {
    for (const auto& node : state["nodes"]) {
        if (node["name"] == name) {
            return &node;
        }
    }
    return nullptr;
}

}  // namespace app_test
