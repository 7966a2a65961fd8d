/*
 * Picks the data directory from the environment or the user database, and separately creates a
 * given directory. Picking creates nothing and signals a missing home with an empty path, which
 * creation turns into an error message.
 */
#include "platform/store/data_directory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kDataDirectoryName = "laser-tap";

std::filesystem::path homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

std::filesystem::path defaultDataDirectory() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // An empty value is not absolute either, so it falls through to the home directory just as an
    // unset one does.
    if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) {
        return std::filesystem::path(dataHome) / kDataDirectoryName;
    }
    const std::filesystem::path home = homeDirectory();
    if (home.empty()) {
        return {};
    }
    return home / ".local" / "share" / kDataDirectoryName;
}

bool ensureDirectory(const std::filesystem::path& directory, std::string& error) {
    if (directory.empty()) {
        error = "no data directory (no home directory was found)";
        return false;
    }
    std::error_code code;
    // A directory that already exists is accepted as it is, with its permissions left alone.
    if (std::filesystem::is_directory(directory, code)) {
        return true;
    }
    const std::filesystem::path parent = directory.parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, code);
        if (code) {
            error = "cannot create \"" + parent.string() + "\": " + code.message();
            return false;
        }
    }
    // Only this last level gets mode 0700; the parents above get default permissions. EEXIST is
    // not yet a failure: another process may have just created the directory, or a plain file may
    // hold the name, and the check below tells them apart.
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create \"" + directory.string() + "\": " + std::strerror(errno);
        return false;
    }
    if (!std::filesystem::is_directory(directory, code)) {
        error = "\"" + directory.string() + "\" exists but is not a directory";
        return false;
    }
    return true;
}

}  // namespace platform
