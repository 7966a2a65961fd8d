/*
 * Builds an off-screen OpenGL ES context for tests and reads back what was drawn in it. The
 * constructor works through display, config, context and surface in that order and stops at the
 * first step that fails, leaving a message in `error_` and the later handles at their "none"
 * values. The destructor relies on those values to destroy only what was made. Drawing and
 * `pixels()` both need the context to be current on the calling thread, as it is after a
 * successful construction.
 */
#include "egl_context.h"

#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>

namespace gles_test {

namespace {

// eglGetError reports on the latest EGL call of the thread and then resets itself, so this must
// run straight after the failed step, before any other EGL call.
std::string eglFailure(const char* step) {
    char text[80];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%x)", step,
                  static_cast<unsigned>(eglGetError()));
    return text;
}

/// Mesa's display that needs no window system; the default display where it is missing.
EGLDisplay softwareDisplay() {
    // The software rasteriser on every machine, so every run draws the same pixels.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // The function belongs to an extension, so it is looked up at run time. A null pointer or a
    // refused display falls through to the default display.
    auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (platformDisplay) {
        EGLDisplay display =
            platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY) {
            return display;
        }
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

EglContext::EglContext(int width, int height) : width_(width), height_(height) {
    display_ = softwareDisplay();
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
        error_ = eglFailure("eglInitialize");
        // Clearing the handle makes the destructor return at once instead of working on a display
        // that was not initialised.
        display_ = EGL_NO_DISPLAY;
        return;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig can succeed and still match nothing, so the count is checked as well as the
    // result.
    if (!eglChooseConfig(display_, configAttributes, &config, 1, &configs) || configs < 1) {
        error_ = eglFailure("eglChooseConfig");
        return;
    }
    // The bound API decides which kind of context eglCreateContext makes, so it is set first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error_ = eglFailure("eglBindAPI");
        return;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        error_ = eglFailure("eglCreateContext");
        return;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE) {
        error_ = eglFailure("eglCreatePbufferSurface");
        return;
    }
    if (!makeCurrent()) {
        error_ = eglFailure("eglMakeCurrent");
    }
}

EglContext::~EglContext() {
    if (display_ == EGL_NO_DISPLAY) {
        return;
    }
    // A context that is still current is not really destroyed until it is released, so the release
    // comes first.
    release();
    if (surface_ != EGL_NO_SURFACE) {
        eglDestroySurface(display_, surface_);
    }
    if (context_ != EGL_NO_CONTEXT) {
        eglDestroyContext(display_, context_);
    }
}

bool EglContext::makeCurrent() {
    // One surface serves for both drawing and reading, so glReadPixels sees what was drawn.
    return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

void EglContext::release() {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

std::vector<std::uint8_t> EglContext::pixels() const {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
    // An alignment of 1 keeps the rows free of padding whatever was set before, matching the `row`
    // bytes per line that the copy below counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int y = 0; y < height_; ++y) {
        // OpenGL returns the bottom row first. With a height of 16, output row 0 comes from row 15
        // and output row 15 from row 0.
        const auto from = bottomUp.begin() + static_cast<std::ptrdiff_t>(row * (height_ - 1 - y));
        std::copy(from, from + static_cast<std::ptrdiff_t>(row),
                  topDown.begin() + static_cast<std::ptrdiff_t>(row * y));
    }
    return topDown;
}

}  // namespace gles_test
