/*
 * Checks which data directory is chosen for a given environment and how a directory is created on
 * disk. The choice depends on XDG_DATA_HOME, then HOME, then the user database, so the tests set
 * these variables through scoped objects that put the old values back. This matters because the
 * environment belongs to the whole process and later tests would see any change. The creation
 * tests work under temporary directories and look at permissions and error messages.
 */
#include "platform/store/data_directory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/store_test_support.h"

namespace {

using platform::defaultDataDirectory;
using platform::ensureDirectory;
using store_testing::TempDir;
using store_testing::writeText;
using testing::HasSubstr;

/// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
  public:
    // The old value is copied before the variable changes, because setenv may invalidate the
    // pointer getenv returned.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        set(value);
    }
    // An empty old_ means the variable did not exist, so it is removed again instead of being left
    // as an empty string.
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

struct XdgCase {
    const char* name;
    std::optional<std::string> dataHome;
    const char* expected;
};

// GoogleTest finds this overload through the namespace of XdgCase and shows the case name in
// failures.
void PrintTo(const XdgCase& xdg, std::ostream* out) {
    *out << xdg.name;
}

class DataDirectoryTest : public testing::TestWithParam<XdgCase> {};

TEST_P(DataDirectoryTest, FollowsTheXdgRules) {
    // Fixes the home so that the expected paths do not depend on who runs the tests.
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv dataHome("XDG_DATA_HOME", GetParam().dataHome);
    EXPECT_EQ(defaultDataDirectory(), std::filesystem::path(GetParam().expected));
}

// Unset, empty and relative values all fall back to the path under HOME; only an absolute one is
// used, so "/srv/data" gives "/srv/data/laser-tap". The names become part of the test names, so
// they must hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataDirectoryTest,
    testing::Values(XdgCase{"Unset", std::nullopt, "/home/player/.local/share/laser-tap"},
                    XdgCase{"Empty", "", "/home/player/.local/share/laser-tap"},
                    XdgCase{"Relative", "my/data", "/home/player/.local/share/laser-tap"},
                    XdgCase{"Absolute", "/srv/data", "/srv/data/laser-tap"}),
    [](const testing::TestParamInfo<XdgCase>& info) { return info.param.name; });

TEST(DataDirectoryHomeTest, WithoutHomeTheUserDatabaseGivesTheHome) {
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    // Copies the directory out of the record, whose storage a later getpwuid call may overwrite.
    const std::filesystem::path expected =
        std::filesystem::path(user->pw_dir) / ".local/share/laser-tap";
    // With this variable set to an absolute path the home would not be consulted at all.
    ScopedEnv dataHome("XDG_DATA_HOME", std::nullopt);
    const std::optional<std::string> homes[] = {std::nullopt, ""};
    for (const auto& value : homes) {
        ScopedEnv home("HOME", value);
        EXPECT_EQ(defaultDataDirectory(), expected) << "HOME " << (value ? "empty" : "unset");
    }
}

TEST(EnsureDirectoryTest, CreatesMissingParentsAndAPrivateLeaf) {
    TempDir root;
    const std::filesystem::path leaf = root.path() / "a" / "b" / "laser-tap";
    std::string error;
    ASSERT_TRUE(ensureDirectory(leaf, error)) << error;
    struct stat info {};
    ASSERT_EQ(::stat(leaf.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits, leaving the permissions: full access for the owner and
    // none for others. The modes of the parents "a" and "b" are not checked.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(ensureDirectory(leaf, error)) << "an existing directory is fine";
}

TEST(EnsureDirectoryTest, FailsWithAMessageWhenAFileIsInTheWay) {
    TempDir root;
    writeText(root.path() / "file", "x");
    // The file is once the target itself and once a parent of it; both messages must name the file
    // that blocks the way.
    for (const auto& target : {root.path() / "file", root.path() / "file" / "laser-tap"}) {
        std::string error;
        EXPECT_FALSE(ensureDirectory(target, error)) << target;
        EXPECT_THAT(error, HasSubstr((root.path() / "file").string())) << target;
    }
    std::string error;
    // An empty path has nothing to create and must be reported as such.
    EXPECT_FALSE(ensureDirectory({}, error));
    EXPECT_THAT(error, HasSubstr("no data directory"));
}

}  // namespace
