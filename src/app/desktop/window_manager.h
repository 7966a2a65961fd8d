#pragma once

#include <SDL.h>

namespace app {

/// Whether a window manager may frame `window`: false only when the window is on an X display
/// where no window manager has announced itself (none sets the root window's
/// _NET_SUPPORTING_WM_CHECK), so that no frame will ever come to wait for.
bool mayBeFramed(SDL_Window* window);

}  // namespace app
