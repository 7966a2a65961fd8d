#include "platform/store/file_settings_store.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/log.h"
#include "platform/files/atomic_file.h"
#include "platform/files/bounded_file.h"
#include "platform/store/data_directory.h"
#include "platform/store/directory_lock.h"
#include "platform/store/progress_file.h"

namespace platform {

namespace {

constexpr const char* kSessionOnly =
    "progress is kept for this session and saving is tried again at the next change";
constexpr const char* kDamagedInfix = ".damaged-";
/// Another game's save takes milliseconds; far longer means it hangs, and this one gives up.
constexpr std::chrono::milliseconds kLockPatience(2000);
/// After a save found the lock held that long, a set waits only this long for it.
constexpr std::chrono::milliseconds kRetryLockPatience(20);
/// At start the lock only guards the clean-up of files a killed save left, which can wait for the
/// first save.
constexpr std::chrono::milliseconds kStartLockPatience(250);

/// What a progress file on disk holds, with a problem reading it counted first.
struct DiskProgress {
    bool exists = false;
    ProgressContents contents;
};

DiskProgress readProgress(const std::filesystem::path& file) {
    BoundedRead read = readBoundedFile(file, kMaxProgressFileBytes);
    DiskProgress disk;
    disk.exists = read.status != BoundedRead::Status::Missing;
    if (!disk.exists) {
        return disk;
    }
    if (read.ok()) {
        disk.contents = parseProgress(read.bytes);
        return disk;
    }
    // Only whole lines of a file that was not read to its end can be trusted.
    read.bytes.resize(read.bytes.rfind('\n') == std::string::npos ? 0 : read.bytes.rfind('\n') + 1);
    if (!read.bytes.empty()) {
        disk.contents = parseProgress(read.bytes);
    }
    disk.contents.firstProblem = read.status == BoundedRead::Status::TooLarge
                                     ? "it is " + read.problem + "; only its first " +
                                           sizeText(kMaxProgressFileBytes) + " are read"
                                     : "it cannot be read (" + read.problem + ")";
    ++disk.contents.problemCount;
    return disk;
}

std::string utcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

/// The newest regular file kept aside as damaged; empty when there is none.
std::filesystem::path newestKeptAside(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + kDamagedInfix;
    std::filesystem::path newest;
    std::filesystem::file_time_type newestTime{};
    std::error_code error;
    std::filesystem::directory_iterator entry(file.parent_path(), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::error_code fileError;
        if (!entry->path().filename().string().starts_with(prefix) ||
            !entry->is_regular_file(fileError)) {
            continue;
        }
        const auto time = entry->last_write_time(fileError);
        if (!fileError && (newest.empty() || time > newestTime)) {
            newest = entry->path();
            newestTime = time;
        }
    }
    return newest;
}

}  // namespace

FileSettingsStore::FileSettingsStore(std::filesystem::path dataDir)
    : dataDir_(std::move(dataDir)), file_(dataDir_ / kProgressFileName) {
    load();
}

int FileSettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    const auto entry = values_.find(key);
    return entry == values_.end() ? defaultValue : entry->second;
}

void FileSettingsStore::setIntegerForKey(const std::string& key, int value) {
    if (!isValidProgressKey(key)) {
        reportOnce("key", "settings key \"" + key +
                              "\" refused: keys are printable ASCII without '=' or spaces");
        return;
    }
    const auto [entry, added] = values_.try_emplace(key, value);
    if (!added && entry->second == value && unsaved_.empty() && !damaged_ && !recoveryPending_) {
        return;
    }
    entry->second = value;
    unsaved_[key] = value;
    // A game that holds the lock for seconds would otherwise stall every set by as much.
    save(lockRefused_ ? kRetryLockPatience : kLockPatience);
}

std::vector<std::string> FileSettingsStore::unsavedKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : unsaved_) {
        keys.push_back(key);
    }
    return keys;
}

bool FileSettingsStore::saveUnsaved() {
    return unsaved_.empty() || save(kLockPatience);
}

void FileSettingsStore::load() {
    std::error_code error;
    if (!std::filesystem::is_directory(dataDir_, error)) {
        return;
    }
    // Without the lock another game may be saving: its files are left alone.
    std::string lockError;
    const auto lock = DirectoryLock::take(dataDir_, kStartLockPatience, lockError);
    const DiskProgress disk = readProgress(file_);
    if (!disk.exists) {
        recover(lock.has_value());
        return;
    }
    if (lock) {
        removeStaleTemporaries(file_);
    }
    values_ = disk.contents.values;
    if (!disk.contents.damaged()) {
        return;
    }
    damaged_ = true;
    std::string more;
    if (disk.contents.problemCount > 1) {
        more = " (problems in all: " + std::to_string(disk.contents.problemCount) + ")";
    }
    engine::warn(
        "progress file \"%s\": %s%s; readable keys kept: %zu, the rest count as absent; "
        "the file is kept aside before the next save",
        file_.c_str(), disk.contents.firstProblem.c_str(), more.c_str(), values_.size());
}

void FileSettingsStore::recover(bool locked) {
    recoveryPending_ = !locked;
    for (const auto& temporary : leftTemporaries(file_)) {
        const BoundedRead read = readBoundedFile(temporary, kMaxProgressFileBytes);
        // Every save ends in '\n'; a temporary file that parses cleanly to its end is complete.
        if (!read.ok() || !read.bytes.ends_with('\n')) {
            continue;
        }
        const ProgressContents contents = parseProgress(read.bytes);
        if (contents.damaged() || (locked && std::rename(temporary.c_str(), file_.c_str()) != 0)) {
            continue;
        }
        merge(contents.values);
        engine::warn("progress file \"%s\" was missing; recovered the save left in \"%s\"%s",
                     file_.c_str(), temporary.c_str(),
                     locked ? ""
                            : " (another game holds the lock: it is put in place at the next "
                              "save)");
        if (locked) {
            removeStaleTemporaries(file_);
        }
        return;
    }
    if (locked) {
        removeStaleTemporaries(file_);
    }
    const std::filesystem::path aside = newestKeptAside(file_);
    if (aside.empty()) {
        return;
    }
    merge(readProgress(aside).contents.values);
    damaged_ = true;
    engine::warn(
        "progress file \"%s\" was missing; readable keys taken from \"%s\": %zu; it is written "
        "again at the next save",
        file_.c_str(), aside.c_str(), values_.size());
}

void FileSettingsStore::merge(const std::map<std::string, int>& values) {
    for (const auto& [key, value] : values) {
        if (!unsaved_.contains(key)) {
            values_[key] = value;
        }
    }
}

bool FileSettingsStore::save(std::chrono::milliseconds patience) {
    std::string error;
    if (!ensureDirectory(dataDir_, error)) {
        reportOnce("directory", "cannot save progress in the data directory \"" +
                                    dataDir_.string() + "\": " + error + "; " + kSessionOnly);
        return false;
    }
    const auto lock = DirectoryLock::take(dataDir_, patience, error);
    lockRefused_ = !lock;
    if (!lock) {
        reportOnce("lock", "cannot save progress to \"" + file_.string() + "\": " + error + "; " +
                               kSessionOnly);
        return false;
    }
    // Another game may have saved since this one read the file: its keys are kept.
    const DiskProgress disk = readProgress(file_);
    merge(disk.contents.values);
    KeepAside aside{file_.string() + kDamagedInfix + utcTimestamp(), {}};
    const bool keepOld = disk.exists && disk.contents.damaged();
    if (const auto failure =
            replaceFile(file_, formatProgress(values_), keepOld ? &aside : nullptr)) {
        reportOnce(failure->what, "cannot save progress to \"" + file_.string() +
                                      "\": " + failure->what + " (" + failure->reason + "); " +
                                      kSessionOnly);
        return false;
    }
    if (!aside.kept.empty()) {
        engine::warn("damaged progress file kept as \"%s\"", aside.kept.c_str());
    }
    if (recoveryPending_) {
        // What the start recovered is in the file now; what the killed save left can go.
        removeStaleTemporaries(file_);
        recoveryPending_ = false;
    }
    unsaved_.clear();
    damaged_ = false;
    return true;
}

void FileSettingsStore::reportOnce(const std::string& kind, const std::string& line) {
    if (reported_.insert(kind).second) {
        engine::warn("%s", line.c_str());
    }
}

}  // namespace platform
