#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/services.h"

namespace platform {

/// Name of the progress file inside the data directory.
inline constexpr const char* kProgressFileName = "progress.txt";

/// The settings store of the desktop: the progress file in the data directory, read at
/// construction and rewritten whole, atomically and synced, by every set.
///
/// - Several games may share the directory: each write holds an advisory lock on it and merges
///   with the file as it is then, so a key another game wrote is never lost (a key this game set
///   since its last save wins).
/// - A damaged file is logged once, read as far as it goes and kept aside under its own name in
///   the same step that puts its replacement in place, so the directory always holds a readable
///   progress file.
/// - A start that finds no progress file recovers from a complete temporary file a killed save
///   left, else from the newest file kept aside. When another game holds the lock at the start,
///   the values are read at once and the files are put right at the first save.
/// - When the directory cannot be written or its lock is held too long, values are kept for the
///   session, one line is logged per kind of failure and every later set and saveUnsaved() tries
///   again; after a lock that was held too long, a set waits only briefly for it.
class FileSettingsStore : public engine::SettingsStore {
  public:
    /// `dataDir` is created (with its parents) at the first set, not before.
    explicit FileSettingsStore(std::filesystem::path dataDir);

    int getIntegerForKey(const std::string& key, int defaultValue) override;
    /// A key the file cannot hold (see isValidProgressKey) is refused with a log line. Setting the
    /// value a key already has, with nothing else waiting to be saved, writes nothing.
    void setIntegerForKey(const std::string& key, int value) override;
    std::vector<std::string> unsavedKeys() const override;
    bool saveUnsaved() override;

  private:
    void load();
    /// Takes the values of a file a killed save or an earlier damaged file left, when there is no
    /// progress file. With the directory `locked`, a complete temporary file is put in place at
    /// once; without, that waits for the next save.
    void recover(bool locked);
    /// Takes the values recovered from a file, but not over a value set since.
    void merge(const std::map<std::string, int>& values);
    /// Writes every value, waiting up to `patience` for the lock; false when it could not.
    bool save(std::chrono::milliseconds patience);
    /// Logs `line` only the first time `kind` is reported by this store.
    void reportOnce(const std::string& kind, const std::string& line);

    std::filesystem::path dataDir_;
    std::filesystem::path file_;
    std::map<std::string, int> values_;
    /// Keys set since the last successful save, with their values.
    std::map<std::string, int> unsaved_;
    /// The file read at construction is damaged: the first set rewrites it even when no value
    /// changes.
    bool damaged_ = false;
    /// The start found no progress file but could not take the lock: the files a killed save
    /// left are cleared up at the first save.
    bool recoveryPending_ = false;
    /// The last save found the lock held for longer than its patience.
    bool lockRefused_ = false;
    std::set<std::string> reported_;
};

}  // namespace platform
