/*
 * Feeds PNG files and raw bytes to a picture source and checks what comes back: size, ARGB pixels,
 * cached identity, or null with one log line. Several tests overwrite a file between two requests,
 * so that the old or new size or colour tells whether the source decoded again. The cache lasts as
 * long as somebody holds the picture or the handle from decodeAhead. The last tests pass the
 * source another way of making pictures, which puts off decoding until the surface is asked for or
 * leaves the pixels out.
 */
#include "platform/sdl/sdl_picture_source.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/sdl/sdl_picture.h"
#include "platform/sdl_test_support.h"

namespace {

using sdl_test::LogCapture;
using sdl_test::TempDir;

// Needs a surface with 32-bit pixels and a position inside it, as neither is checked. The pitch is
// in bytes, hence the division by 4.
Uint32 pixelAt(const SDL_Surface* surface, int x, int y) {
    return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
}

// One picture to write and read back; `savedFormat` is the pixel format handed to writePng, so the
// source meets more than one kind of PNG.
struct SizeCase {
    const char* file;
    int width;
    int height;
    Uint32 savedFormat;
};

TEST(SdlPictureSource, DecodesSizesAndConvertsEveryFormatToArgb) {
    const SizeCase cases[] = {
        {"wide.png", 7, 3, SDL_PIXELFORMAT_ARGB8888},
        {"tall.png", 2, 9, SDL_PIXELFORMAT_ABGR8888},
        {"opaque.png", 5, 4, SDL_PIXELFORMAT_RGB24},
        {"dot.png", 1, 1, SDL_PIXELFORMAT_ARGB8888},
    };
    TempDir dir;
    for (const SizeCase& c : cases) {
        ASSERT_TRUE(sdl_test::writePng(dir.file(c.file), c.width, c.height, {10, 20, 30, 255},
                                       c.savedFormat));
    }
    platform::SdlPictureSource source(dir.str());
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.file);
        auto picture =
            std::dynamic_pointer_cast<const platform::SdlPicture>(source.picture(c.file));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->name, c.file);
        EXPECT_EQ(picture->width, c.width);
        EXPECT_EQ(picture->height, c.height);
        ASSERT_EQ(picture->surface()->format->format, SDL_PIXELFORMAT_ARGB8888);
        // Reads the bottom-right pixel, where a wrong row step or size would show. The colour 10,
        // 20, 30, 255 becomes ff, 0a, 14, 1e in ARGB order.
        EXPECT_EQ(pixelAt(picture->surface(), c.width - 1, c.height - 1), 0xff0a141eu);
    }
}

TEST(SdlPictureSource, DecodesEachFileOnce) {
    TempDir dir;
    ASSERT_TRUE(sdl_test::writePng(dir.file("box.png"), 4, 4, {255, 0, 0, 255}));
    platform::SdlPictureSource source(dir.str());
    // `first` must stay held: the source does not keep a picture alive by itself.
    auto first = source.picture("box.png");
    // Replacing the file shows whether the second request decoded it again.
    ASSERT_TRUE(sdl_test::writePng(dir.file("box.png"), 8, 8, {0, 255, 0, 255}));
    EXPECT_EQ(source.picture("box.png"), first);
}

TEST(SdlPictureSource, APictureNobodyHoldsIsReleasedAndDecodedAgain) {
    // A scene's pictures go with the scene, so memory stays flat over a play-through.
    TempDir dir;
    ASSERT_TRUE(sdl_test::writePng(dir.file("box.png"), 4, 4, {255, 0, 0, 255}));
    platform::SdlPictureSource source(dir.str());
    // The returned shared pointer is a temporary that dies at the end of this statement, so the
    // weak pointer stays valid only if the source itself owns the picture.
    std::weak_ptr<const engine::Picture> released = source.picture("box.png");
    EXPECT_TRUE(released.expired());
    ASSERT_TRUE(sdl_test::writePng(dir.file("box.png"), 8, 8, {0, 255, 0, 255}));
    auto again = source.picture("box.png");
    ASSERT_NE(again, nullptr);
    // The width of 8 belongs to the second file, so the pixels were read anew.
    EXPECT_EQ(again->width, 8);
}

// A file that cannot become a picture. An existing file of no bytes and a file that does not exist
// are separate cases, told apart by `create`.
struct BadFileCase {
    const char* name;
    std::vector<unsigned char> bytes;  // Empty with `create` false: no file at all.
    bool create;
};

TEST(SdlPictureSource, BadFileGivesNullAndOneLogLine) {
    const BadFileCase cases[] = {
        {"missing.png", {}, false},
        {"corrupt.png", {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3, 4, 5}, true},
        {"empty.png", {}, true},
        {"text.png", {'h', 'e', 'l', 'l', 'o', '\n'}, true},
    };
    TempDir dir;
    for (const BadFileCase& c : cases) {
        if (c.create) {
            dir.writeBytes(c.name, c.bytes);
        }
    }
    platform::SdlPictureSource source(dir.str());
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(source.picture(c.name), nullptr);
        // Asked twice so that the count below also shows that a repeated failure stays quiet.
        EXPECT_EQ(source.picture(c.name), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(
            log.lines[0].rfind(std::string("picture \"") + c.name + "\" cannot be loaded: ", 0), 0u)
            << log.lines[0];
    }
}

TEST(SdlPictureSource, APictureDecodedAheadIsTakenAndKeptWhileItsHandleIsHeld) {
    TempDir dir;
    ASSERT_TRUE(sdl_test::writePng(dir.file("bg.png"), 4, 4, {255, 0, 0, 255}));
    platform::SdlPictureSource source(dir.str());
    // The handle has no picture type; its use is to keep the decoded picture alive until it is
    // dropped.
    std::shared_ptr<const void> ahead = source.decodeAhead("bg.png");
    ASSERT_NE(ahead, nullptr);
    // Held weakly, so that `ahead` is what keeps the picture alive and not the test.
    std::weak_ptr<const engine::Picture> taken = source.picture("bg.png");
    ASSERT_FALSE(taken.expired());
    EXPECT_EQ(taken.lock()->width, 4);
    // Replacing the file shows whether a later request decoded it again.
    ASSERT_TRUE(sdl_test::writePng(dir.file("bg.png"), 8, 8, {0, 255, 0, 255}));
    EXPECT_EQ(source.picture("bg.png"), taken.lock());

    // Dropping the handle frees the picture although it was requested twice, so neither request
    // left an owner behind in the source.
    ahead.reset();
    EXPECT_TRUE(taken.expired());
    auto again = source.picture("bg.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->width, 8);
}

TEST(SdlPictureSource, DecodingAheadReportsNothingAndLeavesTheFailureToTheRequest) {
    TempDir dir;
    dir.writeBytes("corrupt.png", {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3});
    platform::SdlPictureSource source(dir.str());
    for (const char* file : {"missing.png", "corrupt.png"}) {
        SCOPED_TRACE(file);
        // Capturing starts before decodeAhead, so the single line expected covers both that call
        // and the request after it.
        LogCapture log;
        const auto ahead = source.decodeAhead(file);
        EXPECT_EQ(source.picture(file), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].rfind(std::string("picture \"") + file + "\" cannot be loaded: ", 0),
                  0u)
            << log.lines[0];
        // Once the request has failed, decoding the same file ahead gives no handle.
        EXPECT_EQ(source.decodeAhead(file), nullptr);
    }
}

TEST(SdlPictureSource, PictureFromMemoryDecodesAndCachesUnderItsKey) {
    TempDir dir;
    ASSERT_TRUE(sdl_test::writePng(dir.file("embedded.png"), 6, 2, {0, 0, 255, 128}));
    platform::SdlPictureSource source(dir.str());
    auto picture = source.pictureFromMemory("particle-key", dir.readBytes("embedded.png"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->name, "particle-key");
    EXPECT_EQ(picture->width, 6);
    EXPECT_EQ(picture->height, 2);
    // Empty bytes do not decode, as the next test shows, so getting the same picture back means
    // the key alone found it and the bytes were not used.
    EXPECT_EQ(source.pictureFromMemory("particle-key", {}), picture);
}

TEST(SdlPictureSource, UndecodableMemoryGivesNullAndOneLogLine) {
    const std::vector<std::vector<unsigned char>> inputs = {{}, {'G', 'I', 'F', '8', '9'}};
    platform::SdlPictureSource source("");
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        LogCapture log;
        // Each input gets its own key, since a failure remembered under a shared key could hide
        // the second input's report.
        const std::string key = "blob" + std::to_string(i);
        EXPECT_EQ(source.pictureFromMemory(key, inputs[i]), nullptr);
        EXPECT_EQ(source.pictureFromMemory(key, inputs[i]), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        // Looks for the quoted key anywhere in the line, without fixing the words around it.
        EXPECT_NE(log.lines[0].find("\"" + key + "\""), std::string::npos) << log.lines[0];
    }
}

}  // namespace

namespace {

TEST(SdlPictureSource, APictureDecodedWhenDrawnHasItsSizeAtOnceAndItsPixelsAtTheFirstDraw) {
    TempDir dir;
    ASSERT_TRUE(sdl_test::writePng(dir.file("bg.png"), 7, 3, {10, 20, 30, 255}));
    platform::SdlPictureSource source(dir.str(), platform::decodeSdlPictureWhenDrawn);
    auto picture = std::dynamic_pointer_cast<const platform::SdlPicture>(source.picture("bg.png"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 7);
    EXPECT_EQ(picture->height, 3);
    // The size is known by now, yet nothing has been decoded; the call to surface() below does
    // that.
    EXPECT_FALSE(picture->holdsPixels());

    // Replacing the file shows that the pixels come from the bytes read with the header.
    ASSERT_TRUE(sdl_test::writePng(dir.file("bg.png"), 7, 3, {0, 255, 0, 255}));
    ASSERT_NE(picture->surface(), nullptr);
    // The file on disk is green by now, so the old colour in the last pixel of the 7 x 3 picture
    // proves that the disk was not read again.
    EXPECT_EQ(pixelAt(picture->surface(), 6, 2), 0xff0a141eu);
    EXPECT_TRUE(picture->opaque());

    // Let go and decoded again, the same pixels.
    picture->releasePixels();
    EXPECT_FALSE(picture->holdsPixels());
    ASSERT_NE(picture->surface(), nullptr);
    EXPECT_EQ(pixelAt(picture->surface(), 0, 0), 0xff0a141eu);
}

TEST(SdlPictureSource, APictureWholeInItsChunksWhoseRowsDoNotDecodeSaysSoOnceWhenFirstDrawn) {
    // Every chunk and CRC right, but its one row has a filter type that does not exist (9):
    // only decoding finds that.
    const std::string bytes = sdl_test::rgbaPng(2, 1, std::string("\x09", 1) + std::string(8, 'x'));
    TempDir dir;
    dir.writeBytes("rows.png", {bytes.begin(), bytes.end()});
    platform::SdlPictureSource source(dir.str(), platform::decodeSdlPictureWhenDrawn);
    // In place before the request, so the empty list checked below shows that reading the size
    // reported nothing.
    LogCapture log;
    auto picture =
        std::dynamic_pointer_cast<const platform::SdlPicture>(source.picture("rows.png"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 2);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(picture->surface(), nullptr);
    // The second call must fail quietly: the single line counted below covers both calls and
    // opaque() as well.
    EXPECT_EQ(picture->surface(), nullptr);
    // A picture whose pixels cannot be had must not count as opaque, or a caller could rely on it
    // to cover what lies beneath.
    EXPECT_FALSE(picture->opaque());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("picture \"rows.png\" cannot be drawn: ", 0), 0u) << log.lines[0];
}

TEST(SdlPictureSource, APictureWithoutBytesHasASizeAndNothingToDraw) {
    TempDir dir;
    ASSERT_TRUE(sdl_test::writePng(dir.file("bg.png"), 5, 4, {10, 20, 30, 255}));
    platform::SdlPictureSource source(dir.str(), platform::sdlPictureSizeOnly);
    LogCapture log;
    auto picture = std::dynamic_pointer_cast<const platform::SdlPicture>(source.picture("bg.png"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 5);
    EXPECT_EQ(picture->height, 4);
    // A null surface is the expected state here and not a failure, so unlike the undecodable row
    // above it leaves the log empty.
    EXPECT_EQ(picture->surface(), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
