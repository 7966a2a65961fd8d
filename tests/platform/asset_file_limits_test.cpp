// Sounds and fonts are read only from regular files within their size limits: a pipe, a folder or
// an oversized file in an asset's place costs one log line and never a wait.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/disk_audio.h"
#include "platform/sdl/sdl_audio_engine.h"
#include "platform/sdl/sdl_font_source.h"
#include "platform/sdl_test_support.h"

namespace {

using sdl_test::LogCapture;
using sdl_test::TempDir;
using testing::ElementsAre;
using testing::HasSubstr;

// One kind of unusable file; problem is the part of the log line that tells this kind from the
// others.
struct AssetCase {
    const char* name;
    /// Puts something that is not a usable asset at `path`.
    std::function<void(const std::string& path)> make;
    const char* problem;
};

// Opening a pipe for reading normally blocks until a writer appears, so a loader that skipped the
// file type check would hang on the first case. The ASSERT inside that maker leaves only the
// lambda, not the test.
const AssetCase kCases[] = {
    {"Pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
     "not a regular file (a pipe)"},
    {"Folder", [](const std::string& path) { std::filesystem::create_directory(path); },
     "not a regular file (a directory)"},
    {"Oversized",
     [](const std::string& path) {
         std::ofstream(path).put('x');
         // Grows the one-byte file to 40 * 1048576 = 41943040 bytes without writing them out. The
         // temporary stream above is already closed, so its byte cannot arrive after the resize.
         std::filesystem::resize_file(path, std::uintmax_t(40) << 20);
     },
     "larger than"},
};

TEST(AssetFileLimitsTest, AFontInAnUnusableFileIsOneLineAndNoFont) {
    for (const AssetCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir.file("font.ttf"));
        LogCapture log;
        platform::SdlFontSource fonts(dir.str());
        EXPECT_EQ(fonts.font("font.ttf", 20), nullptr);
        // Another size of the same font must fail again without a second line, so the report is
        // per file and not per request.
        EXPECT_EQ(fonts.font("font.ttf", 30), nullptr);
        EXPECT_THAT(log.lines, ElementsAre(AllOf(HasSubstr("font \"font.ttf\" cannot be loaded"),
                                                 HasSubstr(c.problem))));
    }
}

TEST(AssetFileLimitsTest, SoundsInUnusableFilesAreOneLineEachAndSilence) {
    for (const AssetCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir.file("effect.wav"));
        c.make(dir.file("music.mp3"));
        // Declared before the engine, so it is destroyed after it.
        sdl_test::DiskAudio device(dir);
        LogCapture log;
        platform::SdlAudioEngine audio(dir.str());
        // Without an open device the sounds would be silent anyway, and the test would say nothing
        // about the files.
        ASSERT_TRUE(audio.open());
        EXPECT_EQ(audio.playEffect("effect.wav", false, 1, 0, 1), 0u);
        // The repeated effect returns 0 again but adds no line.
        EXPECT_EQ(audio.playEffect("effect.wav", false, 1, 0, 1), 0u);
        audio.playBackgroundMusic("music.mp3", true);
        // ElementsAre also fixes the order and the count: one line for the effect, then one for
        // the music.
        EXPECT_THAT(log.lines,
                    ElementsAre(AllOf(HasSubstr("effect \"effect.wav\""), HasSubstr(c.problem)),
                                AllOf(HasSubstr("music \"music.mp3\""), HasSubstr(c.problem))));
    }
}

}  // namespace
