// The pictures and fonts a page or a phone decodes from asset bytes (stb): every picture of the
// game has the size the desktop's decoder gives it, text is drawn in its colour, and an asset that
// cannot be used costs one log line, once, and a null.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/decode/rgba_picture.h"
#include "platform/decode/stb_font_source.h"
#include "platform/decode/stb_picture_source.h"
#include "platform/files/asset_reader.h"
#include "platform/sdl/sdl_picture_source.h"
#include "platform/sdl_test_support.h"

namespace {

using sdl_test::LogCapture;
using sdl_test::TempDir;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

// Decodes each .png directly inside the asset folder through both sources and compares width and
// height, not pixels. Subfolders are not searched, and the extension match is case-sensitive.
TEST(StbSourcesTest, EveryPictureOfTheGameHasTheSizeTheDesktopDecodesItAt) {
    platform::FolderAssetReader assets(LASERTAP_ASSETS_DIR);
    platform::StbPictureSource decoded(assets);
    platform::SdlPictureSource desktop(LASERTAP_ASSETS_DIR);
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(LASERTAP_ASSETS_DIR)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        const engine::PicturePtr mine = decoded.picture(file);
        const engine::PicturePtr theirs = desktop.picture(file);
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(mine->width, theirs->width);
        EXPECT_EQ(mine->height, theirs->height);
        ++compared;
    }
    // A folder with no pictures would get through the loop without comparing anything, so at least
    // 101 comparisons are required.
    EXPECT_GT(compared, 100);
}

TEST(StbSourcesTest, TextIsDrawnInItsColourOnATransparentPicture) {
    platform::FolderAssetReader assets(LASERTAP_ASSETS_DIR);
    platform::StbFontSource fonts(assets);
    const engine::FontPtr font = fonts.font("arial.ttf", 40);
    ASSERT_NE(font, nullptr);
    // The cast reaches the RGBA bytes behind the general picture type; it gives null for a picture
    // of another class, which the assertions below catch.
    const auto shortText = std::dynamic_pointer_cast<const platform::RgbaPicture>(
        fonts.renderText(*font, "1", {10, 200, 30}));
    const auto longText = std::dynamic_pointer_cast<const platform::RgbaPicture>(
        fonts.renderText(*font, "Level 11", {10, 200, 30}));
    ASSERT_NE(shortText, nullptr);
    ASSERT_NE(longText, nullptr);
    // Height must not depend on the string, while eight characters must be more than four times as
    // wide as one digit.
    EXPECT_EQ(shortText->height, longText->height);
    EXPECT_GT(longText->width, 4 * shortText->width);
    int covered = 0;
    int clear = 0;
    const auto& rgba = longText->rgba();
    // Each pixel is four bytes: red, green, blue, alpha. The colour is checked even where alpha is
    // 0, so only alpha may differ between glyph and background; any non-zero alpha counts as
    // covered.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        EXPECT_EQ(rgba[i], 10);
        EXPECT_EQ(rgba[i + 1], 200);
        EXPECT_EQ(rgba[i + 2], 30);
        (rgba[i + 3] == 0 ? clear : covered) += 1;
    }
    EXPECT_GT(covered, 100);
    EXPECT_GT(clear, covered);
    EXPECT_EQ(fonts.renderText(*font, "", {255, 255, 255}), nullptr);
}

// Puts the same content under a picture name and a font name, asks each source twice, and expects
// null every time but one log line per source.
TEST(StbSourcesTest, AnAssetThatCannotBeUsedIsOneLineOnceAndNull) {
    struct Case {
        const char* name;
        /// Puts something that is not a usable asset at `path`.
        std::function<void(const std::string& path)> make;
        // Text expected in the picture's log line, and in the font's as well while fontProblem is
        // null.
        const char* problem;
        /// The font's problem, when it is not the picture's.
        const char* fontProblem = nullptr;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}, "No such file"},
        {"not an image or font", [](const std::string& path) { std::ofstream(path) << "hello"; },
         ""},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "not a regular file (a pipe)"},
        {"a small file declaring a huge picture",
         [](const std::string& path) {
             // A PNG signature and header chunk of 65535 x 65535 pixels, and nothing else.
             const unsigned char header[] = {
                 0x89, 'P',  'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                 0,    0xff, 0xff, 0,   0,    0xff, 0xff, 8,    6, 0, 0, 0,  0,   0,   0,   0};
             // The explicit size writes all 33 bytes, zeros included: 8 of signature, 4 of length,
             // 4 of type, 13 of header data and 4 of CRC.
             std::ofstream(path, std::ios::binary)
                 .write(reinterpret_cast<const char*>(header), sizeof header);
         },
         "it declares 65535 x 65535 pixels", "not a TrueType font"},
        {"a picture cut short behind its header",
         [](const std::string& path) {
             // Each of the 8 rows is 1 filter byte plus 8 pixels of 4 bytes, so 33. Cutting 14
             // bytes removes the 12-byte IEND chunk and the last 2 bytes of the IDAT chunk's CRC,
             // leaving the header whole.
             const std::string whole = sdl_test::rgbaPng(8, 8, std::string(8 * 33, '\x7f'));
             std::ofstream(path, std::ios::binary) << whole.substr(0, whole.size() - 14);
         },
         "it is cut short or damaged: the IDAT chunk", "not a TrueType font"},
        {"oversized",
         [](const std::string& path) {
             // resize_file needs an existing file, so one byte is written first; the file then
             // grows to 20 MiB, above the 16 MiB limit.
             std::ofstream(path).put('x');
             std::filesystem::resize_file(path, std::uintmax_t(20) << 20);
         },
         "larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory per case keeps one case's files from the next; mkfifo, for one, fails if
        // the path exists.
        TempDir dir;
        c.make(dir.file("art.png"));
        c.make(dir.file("face.ttf"));
        platform::FolderAssetReader assets(dir.str());
        platform::StbPictureSource pictures(assets);
        platform::StbFontSource fonts(assets);
        LogCapture log;
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(pictures.picture("art.png"), nullptr);
            EXPECT_EQ(fonts.font("face.ttf", 20), nullptr);
        }
        // Four requests must leave exactly two lines, the picture's first because it is asked for
        // first.
        EXPECT_THAT(log.lines,
                    ElementsAre(AllOf(HasSubstr("picture \"art.png\" cannot be loaded"),
                                      HasSubstr(c.problem)),
                                AllOf(HasSubstr("font \"face.ttf\" cannot be loaded"),
                                      HasSubstr(c.fontProblem ? c.fontProblem : c.problem))));
    }
}

}  // namespace
