#pragma once

#include <SDL.h>

#include <string>

namespace platform {

/// The renderer's current frame, `width` x `height` pixels from the top-left, as a new RGBA32
/// surface the caller frees. Read before presenting: presenting may discard the frame. Null after
/// a log line on failure.
SDL_Surface* readPixels(SDL_Renderer* renderer, int width, int height);

/// Writes `surface` as a PNG file, whole or not at all: encoded in memory, then put in place by an
/// atomic replace, so a full disk leaves no cut file. Only a regular file (or a new one) is
/// replaced. False after a log line on failure, with the reason in `reason` when given.
bool savePng(SDL_Surface* surface, const std::string& path, std::string* reason = nullptr);

}  // namespace platform
