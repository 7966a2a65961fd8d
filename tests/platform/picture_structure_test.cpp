// A picture file's structure is checked without decoding its pixels: a file cut short or damaged
// behind a header that reads is refused before any decoder sees it (the page's stb decoder, which
// reads no CRC, included), while whole files of real encoders pass.

#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "platform/decode/rgba_picture.h"
#include "platform/pictures/picture_structure.h"
#include "platform/sdl_test_support.h"

namespace {

using sdl_test::TempDir;
using testing::HasSubstr;

/// A 40 x 30 picture of a few colours as real encoders write it.
struct EncodedFiles {
    std::string png, jpeg, bmp;

    EncodedFiles() {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
        const SDL_Rect half{0, 0, 20, 30};
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 10, 255));
        SDL_FillRect(surface, &half, SDL_MapRGBA(surface->format, 10, 90, 250, 128));
        TempDir dir;
        IMG_SavePNG(surface, dir.file("a.png").c_str());
        IMG_SaveJPG(surface, dir.file("a.jpg").c_str(), 90);
        SDL_SaveBMP(surface, dir.file("a.bmp").c_str());
        SDL_FreeSurface(surface);
        png = read(dir, "a.png");
        jpeg = read(dir, "a.jpg");
        bmp = read(dir, "a.bmp");
    }

    static std::string read(const TempDir& dir, const char* name) {
        const auto bytes = dir.readBytes(name);
        return {bytes.begin(), bytes.end()};
    }
};

/// A 1 x 1 GIF: screen of two colours, one image, its LZW data, the trailer.
const std::string kGif = std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) +
                         std::string("\xff\x00\x00\x00\x00\xff", 6) +
                         std::string(",\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10) +
                         std::string("\x02\x02\x44\x01\x00", 5) + ";";

/// A 2 x 2 grey TIFF, little-endian, of two strips (a row each) whose offsets and byte counts
/// stand in tables after its directory.
std::string twoStripTiff() {
    std::string bytes("II*\0", 4);
    const auto put = [&](std::uint32_t value, int length) {
        for (int i = 0; i < length; ++i) {
            bytes.push_back(static_cast<char>(value >> (8 * i) & 0xff));
        }
    };
    put(8, 4);  // the directory
    const std::uint32_t entries[][4] = {
        // tag, type (3 short, 4 long), count, value
        {256, 3, 1, 2},   {257, 3, 1, 2}, {258, 3, 1, 8}, {259, 3, 1, 1},   {262, 3, 1, 1},
        {273, 4, 2, 122}, {277, 3, 1, 1}, {278, 3, 1, 1}, {279, 4, 2, 130},
    };
    put(std::size(entries), 2);
    for (const auto& entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
        put(entry[3], 4);
    }
    put(0, 4);  // no next directory; 122 bytes so far
    for (std::uint32_t value : {138, 140, 2, 2}) {
        put(value, 4);
    }
    return bytes + std::string("\x10\x80\xc0\xff", 4);
}

/// Where the first chunk of `type` starts (its length field).
std::size_t chunk(const std::string& png, const char* type) {
    return png.find(type) - 4;
}

std::string withByte(std::string bytes, std::size_t at, unsigned value) {
    bytes.at(at) = static_cast<char>(value);
    return bytes;
}

TEST(PictureStructureTest, WholeFilesOfRealEncodersPassAndDecode) {
    const EncodedFiles files;
    struct Case {
        const char* name;
        std::string bytes;
        int width, height;
        bool stbDecodes = true;  // the page's and the phone's decoder has no TIFF
    };
    const Case cases[] = {
        {"png", files.png, 40, 30},
        {"jpeg", files.jpeg, 40, 30},
        {"bmp", files.bmp, 40, 30},
        {"gif", kGif, 1, 1},
        {"tiff", twoStripTiff(), 2, 2, false},
        {"png of the tests' own rows", sdl_test::rgbaPng(2, 1, std::string(9, '\0')), 2, 1},
        // Decoders stop at IEND; what follows it is not the picture's.
        {"png with bytes after its end", files.png + "trailing", 40, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::pictureStructureProblem(c.bytes), "");
        SDL_Surface* surface =
            IMG_Load_RW(SDL_RWFromConstMem(c.bytes.data(), int(c.bytes.size())), 1);
        ASSERT_NE(surface, nullptr) << IMG_GetError();
        EXPECT_EQ(surface->w, c.width);
        EXPECT_EQ(surface->h, c.height);
        SDL_FreeSurface(surface);
        if (c.stbDecodes) {
            std::string error;
            const auto picture = platform::decodePicture(
                c.name, reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
                error);
            ASSERT_NE(picture, nullptr) << error;
            EXPECT_EQ(picture->width, c.width);
            EXPECT_EQ(picture->height, c.height);
        }
    }
}

TEST(PictureStructureTest, FilesCutShortOrDamagedBehindTheirHeaderAreRefusedSayingWhy) {
    const EncodedFiles files;
    const std::string& png = files.png;
    const std::string tiff = twoStripTiff();
    const std::size_t idat = chunk(png, "IDAT");
    const std::size_t iend = chunk(png, "IEND");
    const std::string header = png.substr(0, chunk(png, "IHDR") + 25);
    // Past the frame segment (its marker, then its length) and into the next one.
    const std::size_t frame = files.jpeg.find("\xff\xc0");
    const std::size_t intoNext =
        frame + 2 +
        (std::uint8_t(files.jpeg[frame + 2]) << 8 | std::uint8_t(files.jpeg[frame + 3])) + 5;
    // Halfway between the start of the scan and the end.
    const std::size_t inScan = (files.jpeg.find("\xff\xda") + files.jpeg.size()) / 2;
    struct Case {
        const char* name;
        std::string bytes;
        std::string problem;
    };
    const Case cases[] = {
        {"png cut in its IDAT", png.substr(0, idat + 20),
         "it is cut short or damaged: the IDAT chunk at byte " + std::to_string(idat) +
             " runs past the end of the file (" + std::to_string(idat + 20) + " bytes)"},
        {"png cut before its IEND", png.substr(0, iend),
         "it is cut short: it ends at byte " + std::to_string(iend) + " before its IEND chunk"},
        {"png cut inside its IEND", png.substr(0, png.size() - 1), "before its IEND chunk"},
        {"png with a byte of its pixels flipped", withByte(png, idat + 10, png[idat + 10] ^ 0x10),
         "it is damaged: the IDAT chunk at byte " + std::to_string(idat) +
             " does not match its CRC"},
        {"png with a flipped byte in its header chunk", withByte(png, 28, png[28] ^ 1),
         "it is damaged: the IHDR chunk at byte 8 does not match its CRC"},
        {"png whose chunk length runs past the end", withByte(png, idat, 0x7f),
         "the IDAT chunk at byte " + std::to_string(idat) + " runs past the end of the file"},
        {"png without pixels", header + sdl_test::pngChunk("IEND", ""),
         "it has no IDAT chunk: no pixels"},
        {"png of its header alone", header,
         "it ends at byte " + std::to_string(header.size()) + " before its IEND chunk"},
        {"jpeg cut in its scan", files.jpeg.substr(0, inScan),
         "it is cut short: it ends at byte " + std::to_string(inScan) +
             " without its end-of-image marker"},
        {"jpeg cut in the segment after its frame", files.jpeg.substr(0, intoNext),
         "it is cut short or damaged: the segment at byte "},
        {"bmp cut in its pixels", files.bmp.substr(0, files.bmp.size() - 100),
         "it is cut short: it ends at byte " + std::to_string(files.bmp.size() - 100) +
             " inside its pixels (30 rows of 160 bytes"},
        {"gif cut before its trailer", kGif.substr(0, kGif.size() - 1),
         "it is cut short: it ends at byte 34 before its trailer"},
        {"gif cut in its image data", kGif.substr(0, kGif.size() - 3), "before its trailer"},
        {"tiff cut in its last strip", tiff.substr(0, tiff.size() - 1),
         "it is cut short: it ends at byte 141 inside its pixels (part 2 of 2: 2 bytes from byte "
         "140)"},
        {"tiff cut in its strip table", tiff.substr(0, 128),
         "it is cut short: it ends at byte 128 before the end of its pixel table at byte 122"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = platform::pictureStructureProblem(c.bytes);
        EXPECT_THAT(problem, HasSubstr(c.problem));
        // The page's decoder, which reads no CRC, refuses it as the cache does.
        std::string error;
        EXPECT_EQ(
            platform::decodePicture(c.name, reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                    c.bytes.size(), error),
            nullptr);
        EXPECT_EQ(error, problem);
    }
}

}  // namespace
