/*
 * Recognises a picture by its first bytes and reads the width and height its header declares,
 * without decoding any pixels. Control runs from pictureSizeProblem to declaredPictureSize, which
 * asks pictureFormat for the signature and hands the bytes to the reader for that format. The
 * readers depend on this order, as they do not check the signature again; bytes that end too early
 * give no value. Sizes are passed on as declared, zero and oversized ones included, and only
 * pictureSizeProblem applies the limits.
 */
#include "platform/files/picture_header.h"

#include <cstdint>

#include "platform/files/byte_order.h"

namespace platform {

namespace {

std::optional<PictureSize> png(std::string_view bytes) {
    // Signature, then the IHDR chunk: length, type, width, height.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    return PictureSize{bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
}

/// The first start-of-frame segment after the markers before it.
std::optional<PictureSize> jpeg(std::string_view bytes) {
    // Starts behind the two signature bytes that pictureFormat matched.
    std::size_t at = 2;
    // Nine bytes reach the end of the width in a frame segment: marker 2, length 2, precision 1,
    // height 2, width 2.
    while (at + 9 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xff) {
            return std::nullopt;
        }
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xff) {
            ++at;  // fill byte
            continue;
        }
        // 0xc4, 0xc8 and 0xcc lie in the same range but do not start a frame, so their bytes must
        // not be read as a size.
        const bool startOfFrame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            return PictureSize{bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)};
        }
        // The stored length counts its own two bytes but not the marker: a segment at 2 with
        // length 16 puts the next marker at 20.
        at += 2 + bigEndian(bytes, at + 2, 2);
    }
    return std::nullopt;
}

std::optional<PictureSize> gif(std::string_view bytes) {
    if (bytes.size() < 10) {
        return std::nullopt;
    }
    return PictureSize{littleEndian(bytes, 6, 2), littleEndian(bytes, 8, 2)};
}

std::optional<PictureSize> bmp(std::string_view bytes) {
    if (bytes.size() < 26) {
        return std::nullopt;
    }
    // The height is negative for pictures stored top row first.
    const auto height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
    // Widened to 64 bits before the sign is turned, because -2147483648 has no positive
    // counterpart in 32 bits.
    return PictureSize{
        static_cast<std::int32_t>(littleEndian(bytes, 18, 4)),
        height < 0 ? -static_cast<std::int64_t>(height) : static_cast<std::int64_t>(height)};
}

/// Image width (tag 256) and length (tag 257) of the first directory.
std::optional<PictureSize> tiff(std::string_view bytes) {
    const bool little = bytes[0] == 'I';
    const auto read = [&](std::size_t at, int length) {
        return little ? littleEndian(bytes, at, length) : bigEndian(bytes, at, length);
    };
    const std::size_t directory = read(4, 4);
    if (directory + 2 > bytes.size()) {
        return std::nullopt;
    }
    // -1 marks a tag not met yet; the values read are unsigned, so none can be mistaken for it.
    PictureSize size{-1, -1};
    const std::size_t entries = read(directory, 2);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + i * 12;
        if (entry + 12 > bytes.size()) {
            return std::nullopt;
        }
        const std::uint32_t tag = read(entry, 2);
        const std::uint32_t type = read(entry + 2, 2);
        // Type 3 is a 16-bit value held in the first two bytes of the field. A big-endian 640 is
        // stored as 02 80 00 00, which read as four bytes would give 41943040.
        const std::int64_t value = type == 3 ? read(entry + 8, 2) : read(entry + 8, 4);
        if (tag == 256) {
            size.width = value;
        } else if (tag == 257) {
            size.height = value;
        }
    }
    if (size.width < 0 || size.height < 0) {
        return std::nullopt;
    }
    return size;
}

}  // namespace

PictureFormat pictureFormat(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) {
        return PictureFormat::png;
    }
    if (bytes.starts_with("\xff\xd8")) {
        return PictureFormat::jpeg;
    }
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) {
        return PictureFormat::gif;
    }
    if (bytes.starts_with("BM")) {
        return PictureFormat::bmp;
    }
    // The explicit length 4 keeps the zero byte in the comparison; a plain literal would end at
    // it. Eight bytes are required because tiff() reads the directory's offset from bytes 4 to 7
    // unchecked.
    if (bytes.size() >= 8 && (bytes.starts_with(std::string_view("II*\0", 4)) ||
                              bytes.starts_with(std::string_view("MM\0*", 4)))) {
        return PictureFormat::tiff;
    }
    return PictureFormat::unknown;
}

std::optional<PictureSize> declaredPictureSize(std::string_view bytes, std::string& problem) {
    std::optional<PictureSize> size;
    const char* format = nullptr;
    switch (pictureFormat(bytes)) {
        case PictureFormat::png:
            format = "PNG";
            size = png(bytes);
            break;
        case PictureFormat::jpeg:
            format = "JPEG";
            size = jpeg(bytes);
            break;
        case PictureFormat::gif:
            format = "GIF";
            size = gif(bytes);
            break;
        case PictureFormat::bmp:
            format = "BMP";
            size = bmp(bytes);
            break;
        case PictureFormat::tiff:
            format = "TIFF";
            size = tiff(bytes);
            break;
        case PictureFormat::unknown:
            problem = "not a PNG, JPEG, GIF, BMP or TIFF picture";
            return std::nullopt;
    }
    if (!size) {
        problem = std::string("the ") + format + " header is cut short or damaged";
    }
    return size;
}

std::string pictureSizeProblem(std::string_view bytes) {
    std::string problem;
    const auto size = declaredPictureSize(bytes, problem);
    if (!size) {
        return problem;
    }
    // Both ends are allowed: 1 and 4096 pass, 0 and 4097 are refused.
    if (size->width < 1 || size->height < 1 || size->width > kMaxPictureSide ||
        size->height > kMaxPictureSide) {
        return "it declares " + std::to_string(size->width) + " x " + std::to_string(size->height) +
               " pixels; pictures may be 1 to " + std::to_string(kMaxPictureSide) + " on each side";
    }
    return {};
}

}  // namespace platform
