// The screen folders meet only through the screen factories: no file under src/menus includes
// src/gameplay and none under src/gameplay includes src/menus.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kSource = std::filesystem::path(LASERTAP_SOURCE_DIR) / "src";

/// "file: line" for every include of a header under `folder` in the files at `path` (a file or
/// a folder, searched whole).
std::vector<std::string> includesOf(const std::filesystem::path& path, const std::string& folder) {
    const std::regex include("^\\s*#\\s*include\\s*[\"<]" + folder + "/");
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(path)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    } else {
        files.push_back(path);
    }
    std::vector<std::string> found;
    for (const auto& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, include)) {
                found.push_back(file.filename().string() + ": " + line);
            }
        }
    }
    return found;
}

TEST(ScreenFolders, MenusAndGameplayDoNotIncludeEachOther) {
    ASSERT_TRUE(std::filesystem::is_directory(kSource / "menus"));
    ASSERT_TRUE(std::filesystem::is_directory(kSource / "gameplay"));
    EXPECT_EQ(includesOf(kSource / "menus", "gameplay"), std::vector<std::string>{});
    EXPECT_EQ(includesOf(kSource / "gameplay", "menus"), std::vector<std::string>{});
}

TEST(ScreenFolders, TheScreenFactoriesAreTheOneFileThatIncludesBoth) {
    std::vector<std::string> both;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource)) {
        if (entry.is_regular_file() && !includesOf(entry.path(), "menus").empty() &&
            !includesOf(entry.path(), "gameplay").empty()) {
            both.push_back(std::filesystem::relative(entry.path(), kSource).string());
        }
    }
    EXPECT_EQ(both, std::vector<std::string>{"shell/screens.cpp"});
}

}  // namespace
