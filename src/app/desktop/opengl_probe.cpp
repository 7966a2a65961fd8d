#include "app/desktop/opengl_probe.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace app {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;
using GetString = const unsigned char* (*)(unsigned);

/// A GPU the kernel offers for drawing: a render node, or the proprietary driver's device.
bool gpuDeviceExists() {
    std::error_code error;
    if (std::filesystem::exists("/dev/nvidia0", error)) {
        return true;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> probeOpenGlRenderer() {
    // Without a GPU device any OpenGL there is rasterises in software; loading it just to ask
    // would cost start-up time and tens of megabytes.
    if (!gpuDeviceExists()) {
        return std::nullopt;
    }
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> name;
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* text = getString != nullptr ? getString(kGlRenderer) : nullptr;
        if (text != nullptr) {
            name = reinterpret_cast<const char*>(text);
        }
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return name;
}

}  // namespace app
