#pragma once

// A test's OpenGL ES 3.0 context: EGL on Mesa's software rasteriser, drawing into an off-screen
// pbuffer of a fixed size, current on the thread that made it. Stands in for the drawing surface a
// page or a phone host makes current before it hands frames to the game.

#include <EGL/egl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gles_test {

class EglContext {
  public:
    /// Makes the context current on the calling thread; `error()` says why when it could not.
    EglContext(int width, int height);
    /// Releases the context from the thread and destroys it.
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// The drawn pixels as RGBA, top row first (as a screenshot holds them).
    std::vector<std::uint8_t> pixels() const;
    /// Makes the context current on the calling thread, or releases it from the thread.
    bool makeCurrent();
    void release();

  private:
    int width_;
    int height_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
    std::string error_;
};

}  // namespace gles_test
