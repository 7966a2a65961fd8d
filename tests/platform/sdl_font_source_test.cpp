/*
 * Opens fonts through a font source and renders text with them, checking caching, measured sizes,
 * colour and failure reports. Tests on the fixture share its source over the shipped assets: they
 * ask for a font first, stop if it is null, then pass it to renderText. The remaining tests build
 * their own sources, one over a temporary directory to count log lines, the others to let a font
 * outlive the source that opened it.
 */
#include "platform/sdl/sdl_font_source.h"

#include <gtest/gtest.h>

#include "platform/sdl/sdl_picture.h"
#include "platform/sdl_test_support.h"

namespace {

using sdl_test::LogCapture;
using sdl_test::TempDir;

// The font the game ships.
constexpr const char* kFontDir = LASERTAP_ASSETS_DIR;
constexpr const char* kFontFile = "arial.ttf";

class SdlFontSourceTest : public ::testing::Test {
  protected:
    platform::SdlFontSource source{kFontDir};
};

TEST_F(SdlFontSourceTest, OpensEachFileAndSizeOnce) {
    auto font = source.font(kFontFile, 24);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->file, kFontFile);
    EXPECT_EQ(font->size, 24);
    // Compares pointers while `font` is still held, so a second opening would show up as a
    // different object.
    EXPECT_EQ(source.font(kFontFile, 24), font);
    auto larger = source.font(kFontFile, 48);
    ASSERT_NE(larger, nullptr);
    EXPECT_NE(larger, font);
    EXPECT_EQ(larger->size, 48);
}

TEST_F(SdlFontSourceTest, TextPictureGrowsWithTextAndFontSize) {
    auto small = source.font(kFontFile, 20);
    auto large = source.font(kFontFile, 40);
    ASSERT_TRUE(small && large);
    auto one = source.renderText(*small, "Level", {255, 255, 255});
    auto longer = source.renderText(*small, "Level 35", {255, 255, 255});
    auto big = source.renderText(*large, "Level", {255, 255, 255});
    ASSERT_TRUE(one && longer && big);
    EXPECT_EQ(one->name, "Level");
    EXPECT_GT(one->width, 0);
    EXPECT_GT(longer->width, one->width);
    // Same font, longer text: the width must grow and the height must not.
    EXPECT_EQ(longer->height, one->height);
    EXPECT_GT(big->width, one->width);
    EXPECT_GT(big->height, one->height);
    EXPECT_GE(one->height, 20);
}

TEST_F(SdlFontSourceTest, TextTakesTheRequestedColour) {
    auto font = source.font(kFontFile, 48);
    ASSERT_NE(font, nullptr);
    auto picture = std::dynamic_pointer_cast<const platform::SdlPicture>(
        source.renderText(*font, "W", {200, 40, 90}));
    ASSERT_NE(picture, nullptr);
    const SDL_Surface* surface = picture->surface();
    ASSERT_EQ(surface->format->format, SDL_PIXELFORMAT_ARGB8888);
    const auto* pixels = static_cast<const Uint32*>(surface->pixels);
    int opaque = 0;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            // The pitch is in bytes, so dividing by 4 gives the row step in Uint32 pixels even if
            // rows are padded.
            const Uint32 pixel = pixels[y * surface->pitch / 4 + x];
            // Glyph edges may be partly transparent, so the colour is checked on fully opaque
            // pixels alone: 200, 40, 90 is c8, 28, 5a in hex.
            if (pixel >> 24 == 0xff) {
                ++opaque;
                ASSERT_EQ(pixel & 0xffffff, 0xc8285au) << x << "," << y;
            }
        }
    }
    // Without this the test would pass on a picture that has no opaque pixel at all.
    EXPECT_GT(opaque, 0);
}

TEST_F(SdlFontSourceTest, EmptyTextGivesNoPictureAndNoLogLine) {
    auto font = source.font(kFontFile, 20);
    ASSERT_NE(font, nullptr);
    // Capturing starts after the font is open, so the list holds what renderText reports.
    LogCapture log;
    EXPECT_EQ(source.renderText(*font, "", {255, 255, 255}), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

TEST(SdlFontSource, MissingOrBrokenFontGivesNullAndOneLogLine) {
    TempDir dir;
    dir.writeBytes("broken.ttf", {0, 1, 0, 0, 'n', 'o', 't', 'a', 'f', 'o', 'n', 't'});
    platform::SdlFontSource source(dir.str());
    for (const char* file : {"missing.ttf", "broken.ttf"}) {
        SCOPED_TRACE(file);
        LogCapture log;
        EXPECT_EQ(source.font(file, 30), nullptr);
        // The repeated request must fail again without adding to the single line counted below.
        EXPECT_EQ(source.font(file, 30), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        // rfind from position 0 is a prefix test; the reason after the colon is left open.
        EXPECT_EQ(log.lines[0].rfind(std::string("font \"") + file + "\" cannot be loaded: ", 0),
                  0u)
            << log.lines[0];
    }
}

TEST(SdlFontSource, FontsOutliveTheirSource) {
    // Declared outside the block so that it is still held once the source is destroyed.
    engine::FontPtr font;
    {
        platform::SdlFontSource source(kFontDir);
        font = source.font(kFontFile, 20);
        ASSERT_NE(font, nullptr);
    }
    // A label may still hold its font when the host drops the font source.
    platform::SdlFontSource other(kFontDir);
    EXPECT_NE(other.renderText(*font, "still open", {255, 255, 255}), nullptr);
}

}  // namespace
