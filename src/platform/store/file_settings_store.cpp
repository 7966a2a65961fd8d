#include "platform/store/file_settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

#include "engine/log.h"
#include "platform/store/atomic_file.h"
#include "platform/store/data_directory.h"
#include "platform/store/progress_file.h"

namespace platform {

namespace {

constexpr const char* kSessionOnly =
    "progress is kept for this session and saving is tried again at the next change";

/// The whole file; `problem` is set when it exists but cannot be read (what was read is kept).
struct FileText {
    bool exists = false;
    std::string text;
    std::string problem;
};

FileText readFile(const std::filesystem::path& file) {
    FileText result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR: the data directory is not a directory; saving reports that.
        if (errno != ENOENT && errno != ENOTDIR) {
            result.exists = true;
            result.problem = std::string("it cannot be read (") + std::strerror(errno) + ")";
        }
        return result;
    }
    result.exists = true;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            result.problem = std::string("it cannot be read (") + std::strerror(errno) + ")";
        }
        if (count <= 0) {
            break;
        }
        result.text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return result;
}

std::string utcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

/// "<file>.damaged-<UTC time>", with "-2", "-3"... appended while that name is taken.
std::filesystem::path unusedDamagedName(const std::filesystem::path& file) {
    const std::string base = file.string() + ".damaged-" + utcTimestamp();
    std::filesystem::path name = base;
    std::error_code error;
    for (int suffix = 2; std::filesystem::exists(std::filesystem::symlink_status(name, error));
         ++suffix) {
        name = base + "-" + std::to_string(suffix);
    }
    return name;
}

}  // namespace

FileSettingsStore::FileSettingsStore(std::filesystem::path dataDir)
    : dataDir_(std::move(dataDir)), file_(dataDir_ / kProgressFileName) {
    load();
    removeStaleTemporaries(file_);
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
    if (!added && entry->second == value && !unsaved_ && !damaged_) {
        return;
    }
    entry->second = value;
    unsaved_ = true;
    save();
}

void FileSettingsStore::load() {
    FileText file = readFile(file_);
    if (!file.exists) {
        return;
    }
    ProgressContents contents = parseProgress(file.text);
    values_ = std::move(contents.values);
    std::vector<std::string>& problems = contents.problems;
    if (!file.problem.empty()) {
        problems.insert(problems.begin(), file.problem);
    }
    if (problems.empty()) {
        return;
    }
    damaged_ = true;
    std::string more;
    if (problems.size() > 1) {
        more = " (problems in all: " + std::to_string(problems.size()) + ")";
    }
    engine::log(
        "progress file \"%s\": %s%s; readable keys kept: %zu, the rest count as absent; "
        "the file is kept aside before the next save",
        file_.c_str(), problems.front().c_str(), more.c_str(), values_.size());
}

void FileSettingsStore::save() {
    std::string error;
    if (!ensureDirectory(dataDir_, error)) {
        reportOnce("directory", "cannot save progress in the data directory \"" +
                                    dataDir_.string() + "\": " + error + "; " + kSessionOnly);
        return;
    }
    if (damaged_ && !keepDamagedFileAside()) {
        return;
    }
    if (const auto failure = replaceFile(file_, formatProgress(values_))) {
        reportOnce(failure->what, "cannot save progress to \"" + file_.string() +
                                      "\": " + failure->what + " (" + failure->reason + "); " +
                                      kSessionOnly);
        return;
    }
    unsaved_ = false;
}

bool FileSettingsStore::keepDamagedFileAside() {
    const std::filesystem::path aside = unusedDamagedName(file_);
    const int error = std::rename(file_.c_str(), aside.c_str()) == 0 ? 0 : errno;
    if (error == 0) {
        engine::log("damaged progress file kept as \"%s\"", aside.c_str());
    } else if (error != ENOENT) {
        reportOnce("aside", "cannot keep the damaged progress file \"" + file_.string() +
                                "\" aside: " + std::strerror(error) + "; " + kSessionOnly);
        return false;
    }
    damaged_ = false;
    return true;
}

void FileSettingsStore::reportOnce(const std::string& kind, const std::string& line) {
    if (reported_.insert(kind).second) {
        engine::log("%s", line.c_str());
    }
}

}  // namespace platform
