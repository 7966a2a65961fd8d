#pragma once

#include <SDL.h>

#include <string>

namespace platform {

/// The renderer's current frame, `width` x `height` pixels from the top-left, as a new RGBA32
/// surface the caller frees. Read before presenting: presenting may discard the frame. Null after
/// a log line on failure.
SDL_Surface* readPixels(SDL_Renderer* renderer, int width, int height);

/// Writes `surface` as a PNG file; false after a log line on failure.
bool savePng(SDL_Surface* surface, const std::string& path);

}  // namespace platform
