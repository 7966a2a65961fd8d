#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/sdl_renderer.h"

namespace app {

/// Draws the scene runner's current frame with SDL's software renderer into a surface of the
/// window's size and writes it as a PNG. Needs no video subsystem; made once per run.
class FrameCapture {
  public:
    FrameCapture(int width, int height);
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    /// False with the reason in `error` when the frame cannot be drawn or written.
    bool save(const std::string& path, std::string& error);

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<platform::SdlRenderer> drawer_;
};

}  // namespace app
