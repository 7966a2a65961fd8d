// Pictures are checked before they are decoded: the size a header declares, the file's size and
// kind. A tiny file that declares a huge picture costs one log line, not gigabytes.

#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/decode/stb_picture_source.h"
#include "platform/files/picture_header.h"
#include "platform/sdl/sdl_picture_source.h"
#include "platform/sdl_test_support.h"

namespace {

using sdl_test::LogCapture;
using sdl_test::TempDir;
using testing::ElementsAre;
using testing::HasSubstr;

// Builds a binary string from numbers, so values above 127 and zero bytes can be written plainly.
// Each number is cut to its low byte, and zeros survive because the string grows by push_back
// instead of being read from a C string.
std::string bytesOf(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// Gives the first 33 bytes of a PNG: signature 8, chunk length 4, "IHDR" 4, sides 8, then five
// format bytes and four zeros in the place of the CRC. As that CRC does not match, the tests using
// this header also show that the size is read without checking it.
std::string pngHeader(unsigned width, unsigned height) {
    std::string bytes = "\x89PNG\r\n\x1a\n" + bytesOf({0, 0, 0, 13}) + "IHDR";
    for (unsigned value : {width, height}) {
        // Most significant byte first, as PNG stores numbers: 65535 becomes 0, 0, 255, 255. The
        // shift binds tighter than the &, so no brackets are needed.
        bytes += bytesOf({int(value >> 24 & 255), int(value >> 16 & 255), int(value >> 8 & 255),
                          int(value & 255)});
    }
    return bytes + bytesOf({8, 6, 0, 0, 0, 0, 0, 0, 0});
}

// Height comes before width in a JPEG frame, both high byte first: 640 is 2, 128. Segment lengths
// count their own two bytes, so the APP0 length of 4 covers 'J' and 'F', and the frame's 11 covers
// 2 + 1 + 4 + 1 + 3. Sides must fit 16 bits.
std::string jpegHeader(int width, int height) {
    // Start of image, an APP0 segment to skip, then a baseline start of frame.
    return bytesOf({0xff,         0xd8,       0xff,        0xe0, 0,  4,    'J',
                    'F',          0xff,       0xc0,        0,    11, 8,    height >> 8,
                    height & 255, width >> 8, width & 255, 1,    1,  0x11, 0});
}

// Width then height, low byte first in 16 bits: 300 is written as 44, 1. With the three closing
// zeros that makes 13 bytes.
std::string gifHeader(int width, int height) {
    return "GIF89a" + bytesOf({width & 255, width >> 8, height & 255, height >> 8, 0, 0, 0});
}

// The 16 zeros after "BM" put the width at byte 18 and the height at byte 22, four bytes each, low
// byte first.
std::string bmpHeader(int width, int height) {
    std::string bytes = "BM" + std::string(16, '\0');
    for (int value : {width, height}) {
        // A BMP height may be negative, which marks rows stored top down. The cast keeps its two's
        // complement bits: -30 is written as 226, 255, 255, 255.
        const auto bits = static_cast<unsigned>(value);
        bytes += bytesOf(
            {int(bits & 255), int(bits >> 8 & 255), int(bits >> 16 & 255), int(bits >> 24 & 255)});
    }
    return bytes;
}

// Each entry takes 12 bytes: tag, type, count, value. Tag bytes 0, 1 make 256 (width) and 1, 1
// make 257 (length); a width of 5000 is stored as 136, 19. The two types differ so that a reader
// must handle both SHORT and LONG values.
std::string tiffHeader(int width, int height) {
    // Little-endian, first directory at 8: two entries (width as SHORT, length as LONG).
    return bytesOf({'I',
                    'I',
                    42,
                    0,
                    8,
                    0,
                    0,
                    0,
                    2,
                    0,
                    0,
                    1,
                    3,
                    0,
                    1,
                    0,
                    0,
                    0,
                    width & 255,
                    width >> 8,
                    0,
                    0,
                    1,
                    1,
                    4,
                    0,
                    1,
                    0,
                    0,
                    0,
                    height & 255,
                    height >> 8,
                    0,
                    0});
}

struct HeaderCase {
    const char* name;
    std::string bytes;
    // The size expected from the reader, not always the number in the bytes: the bmp row stores a
    // height of -30 and expects 30.
    std::int64_t width, height;
};

// Sides such as 65535 and 40000 are far over the limit of 4096 and still have to be read here:
// declaredPictureSize reports what the header says, and pictureSizeProblem judges it.
TEST(PictureHeaderTest, ReadsTheDeclaredSizeOfEachFormat) {
    const HeaderCase cases[] = {
        {"png", pngHeader(65535, 3), 65535, 3}, {"jpeg", jpegHeader(640, 40000), 640, 40000},
        {"gif", gifHeader(300, 20), 300, 20},   {"bmp", bmpHeader(40, -30), 40, 30},
        {"tiff", tiffHeader(5000, 7), 5000, 7},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        const auto size = platform::declaredPictureSize(c.bytes, problem);
        ASSERT_TRUE(size) << problem;
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
}

TEST(PictureHeaderTest, ReadsTheSizeOfFilesRealEncodersWrite) {
    // Two different sides, so a reader that swaps width and height fails.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 37, 21, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    TempDir dir;
    ASSERT_EQ(IMG_SavePNG(surface, dir.file("a.png").c_str()), 0);
    ASSERT_EQ(IMG_SaveJPG(surface, dir.file("a.jpg").c_str(), 90), 0);
    ASSERT_EQ(SDL_SaveBMP(surface, dir.file("a.bmp").c_str()), 0);
    SDL_FreeSurface(surface);
    for (const char* name : {"a.png", "a.jpg", "a.bmp"}) {
        SCOPED_TRACE(name);
        const auto bytes = dir.readBytes(name);
        std::string problem;
        const auto size =
            platform::declaredPictureSize(std::string(bytes.begin(), bytes.end()), problem);
        ASSERT_TRUE(size) << problem;
        EXPECT_EQ(size->width, 37);
        EXPECT_EQ(size->height, 21);
    }
}

struct RefusedCase {
    const char* name;
    std::string bytes;
    const char* problem;
};

TEST(PictureHeaderTest, RefusesSizesOutOfRangeAndHeadersItCannotRead) {
    // The png cut to 20 bytes keeps its width (bytes 16 to 19) and loses its height. In the jpeg
    // without a frame, the APP0 segment is skipped and the bytes run out before a frame is found.
    const RefusedCase cases[] = {
        {"png far too large", pngHeader(65535, 65535), "declares 65535 x 65535 pixels"},
        {"png one past the limit", pngHeader(4097, 1), "declares 4097 x 1"},
        {"png of no pixels", pngHeader(0, 10), "declares 0 x 10"},
        {"jpeg too tall", jpegHeader(10, 60000), "declares 10 x 60000"},
        {"gif too wide", gifHeader(65535, 1), "declares 65535 x 1"},
        {"bmp too large", bmpHeader(100000, -100000), "declares 100000 x 100000"},
        {"tiff too wide", tiffHeader(40000, 10), "declares 40000 x 10"},
        {"png cut short", pngHeader(10, 10).substr(0, 20), "PNG header is cut short"},
        {"jpeg without a frame", bytesOf({0xff, 0xd8, 0xff, 0xe0, 0, 4, 0, 0, 0, 0, 0}),
         "JPEG header is cut short"},
        {"unknown format", "hello, world", "not a PNG, JPEG, GIF, BMP or TIFF picture"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(platform::pictureSizeProblem(c.bytes), HasSubstr(c.problem));
    }
    // The limit itself is allowed, and an empty string means there is no problem; 4097 in the
    // table above is the first side refused.
    EXPECT_EQ(platform::pictureSizeProblem(pngHeader(4096, 4096)), "");
}

/// Every decoder a picture source can have runs behind the same checks.
struct DecoderCase {
    const char* name;
    platform::PictureDecoder decode;
};

// GoogleTest builds a new fixture for each test and decoder, so neither files nor log lines carry
// over. Members are built in the order they are declared, so dir has to stay above source, which
// takes its path.
class PictureSourceLimitsTest : public testing::TestWithParam<DecoderCase> {
  protected:
    TempDir dir;
    LogCapture log;
    platform::SdlPictureSource source{dir.str(), GetParam().decode};
};

// The last argument turns the case name into part of the test name, where GoogleTest allows only
// letters, digits and underscores; a new decoder needs a unique name of that kind.
INSTANTIATE_TEST_SUITE_P(
    Decoders, PictureSourceLimitsTest,
    testing::Values(DecoderCase{"now", platform::decodeSdlPictureNow},
                    DecoderCase{"whenDrawn", platform::decodeSdlPictureWhenDrawn},
                    DecoderCase{"sizeOnly", platform::sdlPictureSizeOnly},
                    DecoderCase{"stb", platform::decodeStbPicture}),
    [](const testing::TestParamInfo<DecoderCase>& info) { return info.param.name; });

TEST_P(PictureSourceLimitsTest, AHugeDeclaredPictureIsRefusedWithOneLineBeforeDecoding) {
    dir.writeBytes("huge.png", [] {
        // The zeros after the header are no valid chunks either, yet the log is expected to name
        // the size, so the size check has to come before the structure check.
        const std::string bytes = pngHeader(65535, 65535) + std::string(41, '\0');
        return std::vector<unsigned char>(bytes.begin(), bytes.end());
    }());
    EXPECT_EQ(source.picture("huge.png"), nullptr);
    // Asked a second time, the source must give null again without logging another line.
    EXPECT_EQ(source.picture("huge.png"), nullptr);
    const std::string embedded = pngHeader(65535, 65535);
    EXPECT_EQ(
        source.pictureFromMemory("fx.plist#textureImageData",
                                 std::vector<unsigned char>(embedded.begin(), embedded.end())),
        nullptr);
    // ElementsAre demands exactly these two lines in this order, so a repeated line for "huge.png"
    // would fail the test.
    EXPECT_THAT(log.lines, ElementsAre(HasSubstr("\"huge.png\" cannot be loaded: it declares "
                                                 "65535 x 65535 pixels"),
                                       HasSubstr("\"fx.plist#textureImageData\" cannot be decoded: "
                                                 "it declares 65535 x 65535 pixels")));
}

TEST_P(PictureSourceLimitsTest, AFileCutShortOrDamagedIsRefusedWithOneLineWhenLoaded) {
    // Headless, whose pictures are decoded only when drawn, reports it here too.
    ASSERT_TRUE(sdl_test::writePng(dir.file("whole.png"), 40, 30, {10, 20, 30, 255}));
    auto bytes = dir.readBytes("whole.png");
    // The match below stops at "it is cut short", which fits a cut between chunks as well as one
    // inside a chunk, so the exact place of the cut does not matter.
    bytes.resize(bytes.size() / 3);
    dir.writeBytes("cut.png", bytes);
    const std::string embedded = sdl_test::rgbaPng(1, 1, std::string(5, '\0'));
    std::vector<unsigned char> flipped(embedded.begin(), embedded.end());
    // The chunk's length and type fill bytes 33 to 40, so 42 is the second byte of its data.
    // Flipping a bit there leaves the chunk boundaries intact, and the CRC is what gives the
    // damage away.
    flipped[42] ^= 1;  // in the data of the IDAT chunk at 33

    EXPECT_EQ(source.picture("cut.png"), nullptr);
    EXPECT_EQ(source.picture("cut.png"), nullptr);
    EXPECT_EQ(source.pictureFromMemory("fx.plist#textureImageData", flipped), nullptr);
    EXPECT_THAT(
        log.lines,
        ElementsAre(HasSubstr("\"cut.png\" cannot be loaded: it is cut short"),
                    HasSubstr("\"fx.plist#textureImageData\" cannot be decoded: it is "
                              "damaged: the IDAT chunk at byte 33 does not match its CRC")));
}

TEST_P(PictureSourceLimitsTest, PicturesAtTheLimitLoadAndFilesThatAreNotPicturesAreRefused) {
    ASSERT_TRUE(
        sdl_test::writePng(dir.file("wide.png"), platform::kMaxPictureSide, 1, {255, 0, 0, 255}));
    ASSERT_TRUE(sdl_test::writePng(dir.file("wider.png"), platform::kMaxPictureSide + 1, 1,
                                   {255, 0, 0, 255}));
    std::filesystem::create_directory(dir.file("folder.png"));
    // Opening a pipe for reading normally waits for a writer, so a source that opened the file
    // before checking its kind would hang here instead of failing.
    ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0600), 0);
    // One byte over 16 MiB: 16 x 1048576 + 1 = 16777217. The zeros are no picture, but the line
    // expected is about the file's size.
    dir.writeBytes("big.png", std::vector<unsigned char>((16u << 20) + 1, 0));

    const auto wide = source.picture("wide.png");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->width, platform::kMaxPictureSide);
    for (const char* name : {"wider.png", "folder.png", "pipe.png", "big.png"}) {
        EXPECT_EQ(source.picture(name), nullptr) << name;
    }
    // Four lines in the order of the requests above, and none for "wide.png", which loaded.
    EXPECT_THAT(
        log.lines,
        ElementsAre(HasSubstr("declares 4097 x 1"), HasSubstr("not a regular file (a directory)"),
                    HasSubstr("not a regular file (a pipe)"), HasSubstr("larger than 16 MiB")));
}

}  // namespace
