#pragma once

// Reading a whole file the game did not write itself without trusting it: only a regular file,
// never more than a stated number of bytes, and an open that cannot wait on a pipe or a device.

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

/// Size limits, in bytes, of each kind of file the game reads.
inline constexpr std::size_t kMaxProgressFileBytes = 64u << 10;
inline constexpr std::size_t kMaxScriptFileBytes = 64u << 20;
inline constexpr std::size_t kMaxPictureFileBytes = 16u << 20;
inline constexpr std::size_t kMaxParticleFileBytes = 4u << 20;
inline constexpr std::size_t kMaxSoundFileBytes = 32u << 20;
inline constexpr std::size_t kMaxFontFileBytes = 16u << 20;

struct BoundedRead {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Failed };
    Status status = Status::Failed;
    /// The file's bytes; for TooLarge the first `maxBytes` of them, for Failed what was read.
    std::string bytes;
    /// Why the read did not succeed, as one phrase ("not a regular file (a directory)", "larger
    /// than 64 KiB", the system's message); empty for Ok.
    std::string problem;

    bool ok() const { return status == Status::Ok; }
};

/// Reads `file` whole when it is a regular file of at most `maxBytes` bytes.
BoundedRead readBoundedFile(const std::filesystem::path& file, std::size_t maxBytes);

/// Opens `file` for reading if it is a regular file of at most `maxBytes` bytes (as
/// readBoundedFile checks it), for a reader that streams it: the descriptor, which the caller
/// closes, with `status` Ok; else -1 with the status and problem said.
int openBoundedFile(const std::filesystem::path& file, std::size_t maxBytes, BoundedRead& status);

/// "64 KiB", "16 MiB": a limit as people read it.
std::string sizeText(std::size_t bytes);

}  // namespace platform
