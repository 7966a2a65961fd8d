/*
 * Turns base64 text into the bytes of an image. The text is decoded first, and the result is
 * inflated only if it starts like a gzip or zlib stream; other data is returned as decoded, with
 * no check of its image format. Failure gives an empty vector, as does empty text.
 */
#include "platform/particles/embedded_image.h"

#include <array>
#include <cstdint>

#include <zlib.h>

namespace platform {

namespace {

/// Larger inflated images are refused rather than decoded.
constexpr std::size_t kMaxImageBytes = 32u << 20;

bool decodeBase64(std::string_view text, std::vector<unsigned char>& out) {
    std::array<int8_t, 256> values;
    values.fill(-1);
    const std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    }
    uint32_t bits = 0;
    int bitCount = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            continue;
        }
        if (c == '=') {
            padding = true;
            continue;
        }
        const int8_t value = values[static_cast<unsigned char>(c)];
        // Once a '=' has been seen, only whitespace and more '=' may follow. Padding is not
        // required.
        if (value < 0 || padding) {
            return false;
        }
        // Six bits come in per character and a byte leaves once eight are held. For "TW", 19 and
        // 22 make 1238 in 12 bits: 1238 >> 4 gives 77, and the low 4 bits wait for the next
        // character.
        bits = (bits << 6) | static_cast<uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<unsigned char>(bits >> bitCount));
            bits &= (1u << bitCount) - 1;
        }
    }
    // Leftover bits are dropped: "TQ==" yields one byte and discards 4 bits.
    return true;
}

bool isCompressed(const std::vector<unsigned char>& data) {
    if (data.size() < 2) {
        return false;
    }
    const bool gzip = data[0] == 0x1f && data[1] == 0x8b;
    // A zlib header names its method in the low four bits and, read as a big-endian number, is a
    // multiple of 31: 0x78 0x9c is 30876, or 31 * 996. A PNG starts with 0x89, whose low bits are
    // 9, so it passes through undecoded.
    const bool zlib = (data[0] & 0x0f) == Z_DEFLATED && ((data[0] << 8) | data[1]) % 31 == 0;
    return gzip || zlib;
}

/// Inflates a gzip or zlib stream (told apart by its header).
bool inflateStream(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
    z_stream stream{};
    // 15 allows the largest window, and adding 32 makes zlib detect the header type.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        return false;
    }
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    std::array<unsigned char, 16384> chunk;
    int status = Z_OK;
    // The size is tested between chunks, so the output passes the limit by at most one chunk
    // before the loop stops.
    while (status == Z_OK && out.size() <= kMaxImageBytes) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
    }
    inflateEnd(&stream);
    // A truncated stream ends the loop with an error status instead of Z_STREAM_END, so a partial
    // image is refused.
    return status == Z_STREAM_END && out.size() <= kMaxImageBytes;
}

}  // namespace

std::vector<unsigned char> decodeEmbeddedImage(std::string_view base64) {
    std::vector<unsigned char> data;
    if (!decodeBase64(base64, data)) {
        return {};
    }
    if (!isCompressed(data)) {
        return data;
    }
    std::vector<unsigned char> image;
    if (!inflateStream(data, image)) {
        return {};
    }
    return image;
}

}  // namespace platform
