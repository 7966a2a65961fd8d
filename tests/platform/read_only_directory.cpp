#include "platform/read_only_directory.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace store_testing {

namespace {

/// The child's exit status when it could not set itself up; its reason is on the pipe.
constexpr int kCannotRun = 77;

/// Set in a child that has mounts of its own: only there may makeReadOnly() mount.
bool inOwnMountNamespace = false;

std::string failed(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

/// Makes the process the user nobody, owner of `root`; empty on success, else why not.
std::string becomeNobody(const std::filesystem::path& root) {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
        return "no user nobody";
    }
    if (::chown(root.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        return failed("chown to nobody");
    }
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
        ::setuid(nobody->pw_uid) != 0) {
        return failed("dropping to nobody");
    }
    return {};
}

/// Gives the process mounts of its own, seen by no other process; empty on success.
std::string enterPrivateMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) {
        return failed("unshare(CLONE_NEWNS)");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return failed("making mounts private");
    }
    inOwnMountNamespace = true;
    return {};
}

[[noreturn]] void childMain(const std::filesystem::path& root, const std::function<void()>& body,
                            int reasonFd) {
    if (::geteuid() == 0) {
        const std::string asNobody = becomeNobody(root);
        if (!asNobody.empty()) {
            const std::string ownMounts = enterPrivateMountNamespace();
            if (!ownMounts.empty()) {
                const std::string reason = asNobody + "; " + ownMounts;
                [[maybe_unused]] const auto written =
                    ::write(reasonFd, reason.data(), reason.size());
                ::_exit(kCannotRun);
            }
        }
    }
    ::close(reasonFd);
    // Nothing may leave the child but its exit status: the parent goes on with the test program.
    try {
        body();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "exception: " << error.what();
    } catch (...) {
        ADD_FAILURE() << "unknown exception";
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // _exit: the parent alone runs the test program's exit handlers.
    ::_exit(testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace

ChildRun runWhereReadOnlyHolds(const std::filesystem::path& root,
                               const std::function<void()>& body) {
    int reason[2];
    if (::pipe2(reason, O_CLOEXEC) != 0) {
        return {false, failed("pipe"), false};
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(reason[0]);
        ::close(reason[1]);
        return {false, failed("fork"), false};
    }
    if (child == 0) {
        ::close(reason[0]);
        childMain(root, body, reason[1]);
    }
    ::close(reason[1]);
    std::string why;
    char buffer[256];
    for (ssize_t n; (n = ::read(reason[0], buffer, sizeof buffer)) > 0;) {
        why.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(reason[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        return {false, failed("waitpid"), false};
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotRun && !why.empty()) {
        return {false, "no child can lose root's power over permissions here (" + why + ")", false};
    }
    return {true, {}, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

void makeReadOnly(const std::filesystem::path& directory) {
    std::filesystem::permissions(
        directory, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (inOwnMountNamespace) {
        ASSERT_EQ(::mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr), 0)
            << std::strerror(errno);
        ASSERT_EQ(
            ::mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
            0)
            << std::strerror(errno);
    }
}

void makeWritable(const std::filesystem::path& directory) {
    if (inOwnMountNamespace) {
        ASSERT_EQ(::umount2(directory.c_str(), 0), 0) << std::strerror(errno);
    }
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
}

}  // namespace store_testing
