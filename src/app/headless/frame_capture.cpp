/*
 * Draws the director's current scene into an off-screen surface and saves the pixels as a PNG. The
 * surface, renderer and drawer are made at the first save and kept for later ones, so a run
 * without screenshots makes none of them. After that a save clears, draws the scene and its bands,
 * reads the pixels back and writes them.
 */
#include "app/headless/frame_capture.h"

#include "app/host/frame_bands.h"
#include "engine/director.h"
#include "engine/view.h"
#include "platform/sdl/screenshot.h"

namespace app {

FrameCapture::FrameCapture(int width, int height) : width_(width), height_(height) {}

FrameCapture::~FrameCapture() {
    // Taken down in reverse order of making: the drawer uses the renderer, which draws into the
    // surface.
    drawer_.reset();
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
}

bool FrameCapture::save(const std::string& path, std::string& error) {
    if (renderer_ == nullptr) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (renderer_ == nullptr) {
            error = std::string("no drawing surface: ") + SDL_GetError();
            SDL_FreeSurface(surface_);
            // Both pointers are null again here, so the next save starts over.
            surface_ = nullptr;
            return false;
        }
        drawer_ = std::make_unique<platform::SdlRenderer>(renderer_);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const engine::Director& director = engine::Director::instance();
    director.draw(*drawer_);
    if (const engine::View* view = director.view()) {
        drawFrameBands(*drawer_, {static_cast<float>(width_), static_cast<float>(height_)},
                       view->frameOnSurface(), runningBackgroundEdges());
    }

    SDL_Surface* pixels = platform::readPixels(renderer_, width_, height_);
    if (pixels == nullptr) {
        error = std::string("the frame cannot be read: ") + SDL_GetError();
        return false;
    }
    std::string reason;
    const bool saved = platform::savePng(pixels, path, &reason);
    SDL_FreeSurface(pixels);
    if (!saved) {
        error = "cannot write '" + path + "': " + reason;
    }
    return saved;
}

}  // namespace app
