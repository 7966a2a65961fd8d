/*
 * Walks the structure of encoded pictures to find files that are cut short or damaged, without
 * decoding pixels. pictureStructureProblem chooses a walker by format, and the walker returns an
 * empty string when it finds nothing wrong, else the reason. The walkers step an offset through
 * the file and measure declared lengths against the bytes there are. They count on the signature
 * that pictureFormat recognised being present. An empty result is not proof that the pixels will
 * decode.
 */
#include "platform/pictures/picture_structure.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>

#include "platform/files/byte_order.h"
#include "platform/files/picture_header.h"

namespace platform {

namespace {

using std::to_string;

// Goes through unsigned char because plain char may be signed, and 0xff would then turn into a
// huge number.
unsigned byteAt(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

std::string cutAt(std::string_view bytes, const std::string& what) {
    return "it is cut short: it ends at byte " + to_string(bytes.size()) + " " + what;
}

/// "the IDAT chunk at byte 33" (a name of four letters only: a damaged one is not printed).
std::string chunkAt(std::string_view type, std::size_t at) {
    bool letters = true;
    for (char c : type) {
        letters = letters && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    }
    return "the " + (letters ? std::string(type) + " " : std::string()) + "chunk at byte " +
           to_string(at);
}

std::string png(std::string_view bytes) {
    bool pixels = false;
    // Starts after the eight-byte signature. `at` cannot pass the end, since each chunk is checked
    // to fit before the step, so the subtraction below does not wrap.
    for (std::size_t at = 8;;) {
        // Length, type, data, CRC of the type and data.
        if (bytes.size() - at < 12) {
            return cutAt(bytes, "before its IEND chunk");
        }
        const std::uint32_t length = bigEndian(bytes, at, 4);
        const std::string_view type = bytes.substr(at + 4, 4);
        // The 12 bytes around the data are known to fit by now. Subtracting them from what is
        // left, and not adding to `length`, keeps a length near the 32-bit limit from wrapping.
        if (length > bytes.size() - at - 12) {
            return "it is cut short or damaged: " + chunkAt(type, at) +
                   " runs past the end of the file (" + to_string(bytes.size()) + " bytes)";
        }
        if (at == 8 && type != "IHDR") {
            return "it does not start with an IHDR chunk";
        }
        // The CRC covers the type as well as the data, hence 4 + length bytes from the type on. An
        // IHDR chunk at byte 8 with length 13 is summed over 17 bytes from byte 12, its CRC stands
        // at 29 and the next chunk starts at 33.
        const auto* data = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        if (crc32(0, data, 4 + length) != bigEndian(bytes, at + 8 + length, 4)) {
            return "it is damaged: " + chunkAt(type, at) + " does not match its CRC";
        }
        pixels = pixels || type == "IDAT";
        // The walk ends here, so bytes after IEND are not looked at.
        if (type == "IEND") {
            return pixels ? "" : "it has no IDAT chunk: no pixels";
        }
        at += 12 + length;
    }
}

std::string jpeg(std::string_view bytes) {
    // Starts after the two-byte start-of-image marker.
    std::size_t at = 2;
    for (;;) {
        if (bytes.size() - at < 4) {
            return cutAt(bytes, "before its first scan");
        }
        if (byteAt(bytes, at) != 0xff) {
            return "it is damaged: no marker at byte " + to_string(at);
        }
        const unsigned marker = byteAt(bytes, at + 1);
        // Any number of 0xff bytes may stand before a marker code, so this moves one byte and
        // looks again.
        if (marker == 0xff) {
            ++at;  // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;  // markers without a segment
            continue;
        }
        if (marker == 0xd9) {
            return "it ends at byte " + to_string(at) + " before any scan";
        }
        // The length counts its own two bytes but not the marker, so less than 2 is impossible. A
        // segment at byte 2 with length 16 is followed by the next at 2 + 2 + 16 = 20.
        const std::uint32_t length = bigEndian(bytes, at + 2, 2);
        if (length < 2 || length > bytes.size() - at - 2) {
            return "it is cut short or damaged: the segment at byte " + to_string(at) +
                   " runs past the end of the file (" + to_string(bytes.size()) + " bytes)";
        }
        at += 2 + length;
        // Segments are walked only up to the first scan header; `at` is then the first byte of its
        // data.
        if (marker == 0xda) {
            break;
        }
    }
    // The scans' data cannot hold the end marker (a 0xff in it is followed by 0 or a restart).
    const std::size_t end = bytes.rfind("\xff\xd9");
    // The search runs from the back, so extra bytes after the end marker are accepted. A marker
    // before `at`, such as that of a thumbnail inside a segment, does not count.
    if (end == std::string_view::npos || end < at) {
        return cutAt(bytes, "without its end-of-image marker");
    }
    return {};
}

/// Past the sub-blocks starting at `at` (the last of them empty); npos when they run past the end.
std::size_t pastSubBlocks(std::string_view bytes, std::size_t at) {
    // Each sub-block is a length byte and that many bytes. From byte 10, the bytes 3, a, b, c, 0
    // lead to 14 and then to 15, which is returned.
    while (at < bytes.size()) {
        const std::size_t length = byteAt(bytes, at);
        at += 1 + length;
        if (length == 0) {
            return at;
        }
    }
    return std::string_view::npos;
}

/// Past a colour table announced in `flags`.
std::size_t pastColours(unsigned flags, std::size_t at) {
    // The low three bits n stand for 2 << n colours of three bytes: flags 0x87 give 256 colours,
    // so a table at byte 13 ends at 781.
    return (flags & 0x80) != 0 ? at + 3 * (std::size_t(2) << (flags & 7)) : at;
}

std::string gif(std::string_view bytes) {
    if (bytes.size() < 13) {
        return cutAt(bytes, "in its screen descriptor");
    }
    bool image = false;
    std::size_t at = pastColours(byteAt(bytes, 10), 13);
    for (;;) {
        // Also catches npos from pastSubBlocks, so data that runs out is reported here.
        if (at >= bytes.size()) {
            return cutAt(bytes, "before its trailer");
        }
        const unsigned block = byteAt(bytes, at);
        if (block == 0x3b) {
            return image ? "" : "it has no image";
        }
        if (block == 0x21) {
            // Extensions share this layout whatever their label, so none needs a case of its own.
            at = pastSubBlocks(bytes, at + 2);  // introducer, label
        } else if (block == 0x2c) {
            // Descriptor (position, size, flags), its colours, the code size, then the data.
            if (bytes.size() - at < 10) {
                return cutAt(bytes, "in an image descriptor");
            }
            // The flags are the descriptor's last byte, and the 1 added is the code size. A colour
            // table that runs past the end makes pastSubBlocks return npos.
            at = pastSubBlocks(bytes, pastColours(byteAt(bytes, at + 9), at + 10) + 1);
            image = true;
        } else {
            return "it is damaged: a block of no known kind at byte " + to_string(at);
        }
    }
}

std::string bmp(std::string_view bytes) {
    // 34 bytes reach to the end of the compression field, the last one read below.
    if (bytes.size() < 34) {
        return cutAt(bytes, "in its header");
    }
    const std::uint32_t pixelsAt = littleEndian(bytes, 10, 4);
    if (pixelsAt >= bytes.size()) {
        return cutAt(bytes, "before its pixels (from byte " + to_string(pixelsAt) + ")");
    }
    const std::uint32_t headerSize = littleEndian(bytes, 14, 4);
    const std::uint32_t compression = littleEndian(bytes, 30, 4);
    // Plain rows (uncompressed, or with bit fields) have a known size; run-length encoded ones
    // do not.
    const bool plainRows = compression == 0 || compression == 3 || compression == 6;
    // A header shorter than 40 bytes lays out its fields differently, so the offsets below would
    // read the wrong ones; such a file passes unmeasured.
    if (headerSize < 40 || !plainRows) {
        return {};
    }
    // Height may be negative, for rows stored from the top down. In 64 bits even the lowest 32-bit
    // value can be negated.
    const std::int64_t width = static_cast<std::int32_t>(littleEndian(bytes, 18, 4));
    const std::int64_t height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
    // For a width of 5 at 24 bits, 120 + 31 is 151, which divided by 32 gives 4 whole words, or 16
    // bytes a row.
    const std::uint64_t bitsPerPixel = littleEndian(bytes, 28, 2);
    // Each row padded to four bytes.
    const std::uint64_t rowBytes =
        (std::uint64_t(width < 0 ? -width : width) * bitsPerPixel + 31) / 32 * 4;
    const std::uint64_t rows = std::uint64_t(height < 0 ? -height : height);
    // Dividing the space left avoids a product of rows and row size that could overflow; a row
    // size of 0 has to be ruled out first.
    if (rowBytes != 0 && rows > (bytes.size() - pixelsAt) / rowBytes) {
        return cutAt(bytes, "inside its pixels (" + to_string(rows) + " rows of " +
                                to_string(rowBytes) + " bytes from byte " + to_string(pixelsAt) +
                                ")");
    }
    return {};
}

/// The pixel parts (strips or tiles) of the first directory, each within the file: their
/// offsets and byte counts are two tables of the same length.
std::string tiff(std::string_view bytes) {
    // The first byte tells the byte order, and every later number has to be read through `read` to
    // follow it.
    const bool little = bytes[0] == 'I';
    const auto read = [&](std::size_t at, int length) {
        return little ? littleEndian(bytes, at, length) : bigEndian(bytes, at, length);
    };
    const std::size_t directory = read(4, 4);
    if (directory > bytes.size() - 2) {
        return cutAt(bytes, "before its first directory");
    }
    const std::size_t entries = read(directory, 2);
    // An entry takes 12 bytes. Checking the count here keeps the entry reads in the loop inside
    // the file.
    if (entries > (bytes.size() - directory - 2) / 12) {
        return cutAt(bytes, "inside its first directory");
    }
    struct Table {
        std::uint32_t count = 0;
        std::size_t at = 0;
        int width = 0;  // bytes a value; 0 while not found
    };
    Table offsets, lengths;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + i * 12;
        const std::uint32_t tag = read(entry, 2);
        const bool isOffsets = tag == 273 || tag == 324;  // strip or tile offsets
        const bool isLengths = tag == 279 || tag == 325;  // their byte counts
        const std::uint32_t type = read(entry + 2, 2);
        // Only 16-bit (3) and 32-bit (4) values are measured. A table of another type keeps width
        // 0 and so counts as not found.
        if (!(isOffsets || isLengths) || (type != 3 && type != 4)) {
            continue;
        }
        Table& table = isOffsets ? offsets : lengths;
        table.width = type == 3 ? 2 : 4;
        table.count = read(entry + 4, 4);
        // Up to four bytes of values stand in the entry itself.
        const std::uint64_t size = std::uint64_t(table.count) * table.width;
        // Two 16-bit values take 4 bytes and stand in the entry; three take 6, so the entry holds
        // their offset instead.
        table.at = size <= 4 ? entry + 8 : read(entry + 8, 4);
        if (table.at > bytes.size() || size > bytes.size() - table.at) {
            return cutAt(bytes, "before the end of its pixel table at byte " + to_string(table.at));
        }
    }
    if (offsets.width == 0 || lengths.width == 0 || offsets.count != lengths.count) {
        return {};  // nothing to measure the pixels by
    }
    for (std::uint32_t i = 0; i < offsets.count; ++i) {
        // Both tables were checked to lie inside the file, so these reads do too. The parts may
        // overlap or come in any order.
        const std::uint32_t from = read(offsets.at + i * offsets.width, offsets.width);
        const std::uint32_t length = read(lengths.at + i * lengths.width, lengths.width);
        if (from > bytes.size() || length > bytes.size() - from) {
            return cutAt(bytes, "inside its pixels (part " + to_string(i + 1) + " of " +
                                    to_string(offsets.count) + ": " + to_string(length) +
                                    " bytes from byte " + to_string(from) + ")");
        }
    }
    return {};
}

}  // namespace

std::string pictureStructureProblem(std::string_view bytes) {
    switch (pictureFormat(bytes)) {
        case PictureFormat::png:
            return png(bytes);
        case PictureFormat::jpeg:
            return jpeg(bytes);
        case PictureFormat::gif:
            return gif(bytes);
        case PictureFormat::bmp:
            return bmp(bytes);
        case PictureFormat::tiff:
            return tiff(bytes);
        // A format that is not recognised is not judged here and gives no problem.
        case PictureFormat::unknown:
            break;
    }
    return {};
}

}  // namespace platform
