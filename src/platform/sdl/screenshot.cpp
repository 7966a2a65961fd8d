/*
 * Copies a frame from the renderer into a surface, and turns a surface into a PNG file in two
 * steps. The encoder writes through an SDL stream backed by a byte vector, and the finished bytes
 * then go to replaceFile in one call. The two public functions share no state: the surface that
 * one returns can be passed to the other, which does not free it.
 */
#include "platform/sdl/screenshot.h"

#include <SDL_image.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "engine/log.h"
#include "platform/files/atomic_file.h"

namespace platform {

namespace {

/// An SDL stream that appends everything written to it to a byte vector.
SDL_RWops* vectorWriter(std::vector<unsigned char>& bytes) {
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) {
        return nullptr;
    }
    // The stream keeps a bare pointer, so the vector must outlive it and stay where it is.
    stream->hidden.unknown.data1 = &bytes;
    stream->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1)->size());
    };
    // Seeking can only report the position: offset 0 from the current place or the end gives the
    // size, so a tell after 10 bytes returns 10. Anything else returns -1.
    stream->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto size = static_cast<Sint64>(
            static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1)->size());
        // Writing only appends: the one position there is, is the end.
        return offset == 0 && whence != RW_SEEK_SET ? size : -1;
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1);
        const auto* first = static_cast<const unsigned char*>(data);
        out->insert(out->end(), first, first + size * count);
        // The result counts objects, not bytes: size 4 with count 3 appends 12 bytes and returns
        // 3.
        return count;
    };
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

bool encodePng(SDL_Surface* surface, std::vector<unsigned char>& png) {
    SDL_RWops* stream = vectorWriter(png);
    // The 1 makes the save close the stream, which frees it through the close callback above.
    return stream != nullptr && IMG_SavePNG_RW(surface, stream, 1) == 0 && !png.empty();
}

}  // namespace

SDL_Surface* readPixels(SDL_Renderer* renderer, int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        engine::warn("screenshot cannot be made: %s", SDL_GetError());
        return nullptr;
    }
    const SDL_Rect area{0, 0, width, height};
    if (SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                             surface->pitch) != 0) {
        engine::warn("screenshot cannot be read: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

bool savePng(SDL_Surface* surface, const std::string& path, std::string* reason) {
    std::string problem;
    std::vector<unsigned char> png;
    struct stat info {};
    // One chain, so the first failure sets the reason and skips the rest: nothing is encoded for a
    // path that names a directory. A path that stat cannot find goes on as a new file.
    if (surface == nullptr) {
        problem = "no picture";
    } else if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        problem = "not a regular file";
    } else if (!encodePng(surface, png)) {
        problem = std::string("cannot encode the picture (") + IMG_GetError() + ")";
    } else if (const auto failure = replaceFile(
                   path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
        problem = failure->what + " (" + failure->reason + ")";
    }
    if (problem.empty()) {
        return true;
    }
    engine::warn("screenshot \"%s\" cannot be written: %s", path.c_str(), problem.c_str());
    if (reason != nullptr) {
        *reason = problem;
    }
    return false;
}

}  // namespace platform
