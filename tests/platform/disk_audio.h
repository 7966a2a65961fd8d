#pragma once

// SDL's disk audio driver as a sound device a test can listen to.

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/sdl_test_support.h"

namespace sdl_test {

inline constexpr std::size_t kFrameBytes = 4;  // 16-bit stereo

/// The sound device is SDL's disk driver writing raw samples into a file in `dir`.
class DiskAudio {
  public:
    explicit DiskAudio(const TempDir& dir) : path_(dir.file("output.raw")) {
        remember("SDL_AUDIODRIVER", driver_);
        remember("SDL_DISKAUDIOFILE", file_);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    }
    ~DiskAudio() {
        restore("SDL_AUDIODRIVER", driver_);
        restore("SDL_DISKAUDIOFILE", file_);
    }
    DiskAudio(const DiskAudio&) = delete;
    DiskAudio& operator=(const DiskAudio&) = delete;

    std::size_t frames() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(path_, error);
        return error ? 0 : size / kFrameBytes;
    }

    /// Waits for the device to have written `count` frames; false after ten seconds.
    bool waitForFrames(std::size_t count) const {
        for (int waited = 0; frames() < count; waited += 5) {
            if (waited > 10000) {
                return false;
            }
            SDL_Delay(5);
        }
        return true;
    }

    /// Interleaved left, right samples written so far.
    std::vector<int16_t> samples() const {
        std::ifstream in(path_, std::ios::binary);
        std::vector<int16_t> values(frames() * 2);
        in.read(reinterpret_cast<char*>(values.data()),
                static_cast<std::streamsize>(values.size() * sizeof(int16_t)));
        values.resize(static_cast<std::size_t>(in.gcount()) / sizeof(int16_t));
        return values;
    }

  private:
    static void remember(const char* name, std::optional<std::string>& slot) {
        if (const char* value = std::getenv(name)) {
            slot = value;
        }
    }
    static void restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) {
            setenv(name, slot->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::string path_;
    std::optional<std::string> driver_;
    std::optional<std::string> file_;
};

}  // namespace sdl_test
