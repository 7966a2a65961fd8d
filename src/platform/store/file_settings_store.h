#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/services.h"

namespace platform {

/// Name of the progress file inside the data directory.
inline constexpr const char* kProgressFileName = "progress.txt";

/// The settings store of the desktop: the progress file in the data directory, read once at
/// construction and rewritten whole, atomically and synced, by every set. A damaged file is logged
/// once, read as far as it goes and kept aside (renamed) before it is replaced. When the directory
/// cannot be written, values are kept for the session, one line is logged per kind of failure and
/// every later set tries again.
class FileSettingsStore : public engine::SettingsStore {
  public:
    /// `dataDir` is created (with its parents) at the first set, not before.
    explicit FileSettingsStore(std::filesystem::path dataDir);

    int getIntegerForKey(const std::string& key, int defaultValue) override;
    /// A key the file cannot hold (see isValidProgressKey) is refused with a log line. Setting the
    /// value a key already has on disk writes nothing.
    void setIntegerForKey(const std::string& key, int value) override;

  private:
    void load();
    void save();
    /// Renames the damaged file to a name not yet taken; false (logged) when that fails.
    bool keepDamagedFileAside();
    /// Logs `line` only the first time `kind` is reported by this store.
    void reportOnce(const std::string& kind, const std::string& line);

    std::filesystem::path dataDir_;
    std::filesystem::path file_;
    std::map<std::string, int> values_;
    /// The file on disk is damaged or from a newer version and must not be replaced as it is.
    bool damaged_ = false;
    /// `values_` holds changes that are not on disk yet.
    bool unsaved_ = false;
    std::set<std::string> reported_;
};

}  // namespace platform
