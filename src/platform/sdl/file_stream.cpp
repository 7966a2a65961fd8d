/*
 * Wraps a size-checked file descriptor in a stdio FILE and then in an SDL stream, each layer
 * taking over the one below.
 */
#include "platform/sdl/file_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/bounded_file.h"

namespace platform {

SDL_RWops* openFileStream(const std::string& path, std::size_t maxBytes, std::string& problem) {
    BoundedRead status;
    const int fd = openBoundedFile(path, maxBytes, status);
    if (fd < 0) {
        problem = status.problem;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        // The reason is taken before close, which may overwrite errno.
        problem = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (stream == nullptr) {
        problem = SDL_GetError();
        // SDL did not take the FILE over, so it is closed here, and its descriptor with it.
        std::fclose(file);
    }
    return stream;
}

}  // namespace platform
