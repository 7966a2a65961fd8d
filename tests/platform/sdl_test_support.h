#pragma once

// Temporary directories, small PNG files and log capture for the SDL service tests.

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/director.h"
#include "support/fake_services.h"

namespace sdl_test {

/// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lasertap-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<unsigned char> readBytes(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::filesystem::path path_;
};

/// Writes a `width` x `height` PNG of one colour in the given surface format.
inline bool writePng(const std::string& path, int width, int height, SDL_Color color,
                     Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    if (surface == nullptr) {
        return false;
    }
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

/// A PNG chunk: its length, `type`, `data` and the CRC of the type and data.
inline std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    const auto bigEndian = [&](uLong value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            chunk.push_back(static_cast<char>(value >> shift & 0xff));
        }
    };
    bigEndian(data.size());
    chunk += type + data;
    bigEndian(crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), 4 + data.size()));
    return chunk;
}

/// A whole PNG of `width` x `height` RGBA pixels made of `rows` (each row its filter byte, then
/// its pixels) deflated: every chunk right, whether or not the rows decode.
inline std::string rgbaPng(unsigned width, unsigned height, const std::string& rows) {
    std::string header;
    for (unsigned value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<char>(value >> shift & 0xff));
        }
    }
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
    std::string deflated(compressBound(rows.size()), '\0');
    uLongf length = deflated.size();
    compress(reinterpret_cast<Bytef*>(deflated.data()), &length,
             reinterpret_cast<const Bytef*>(rows.data()), rows.size());
    deflated.resize(length);
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", deflated) +
           pngChunk("IEND", "");
}

/// Sends the engine's log lines into `lines` for the life of the object.
class LogCapture : public testing_support::RecordingLog {
  public:
    LogCapture() : previous_(engine::Director::instance().services()) {
        engine::Services services = previous_;
        services.log = this;
        engine::Director::instance().setServices(services);
    }
    ~LogCapture() override { engine::Director::instance().setServices(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

  private:
    engine::Services previous_;
};

}  // namespace sdl_test
