/*
 * On X11 the answer comes from a property of the root window; under another video driver, or when
 * SDL cannot describe the window, it is true.
 */
#include "app/desktop/window_manager.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace app {

bool mayBeFramed(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    Display* display = info.info.x11.display;
    // True asks only for an existing atom, so None means no client has ever used that name on this
    // server.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &items, &after, &value);
    if (value != nullptr) {
        XFree(value);
    }
    return status == Success && type == XA_WINDOW && items == 1;
}

}  // namespace app
