// Whether a window manager may frame the window, on a virtual X display of its own: none at first,
// then one that announces itself on the root window as window managers do.

#include "app/desktop/window_manager.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app_test_support.h"

// Last: Xlib's macros (None, Bool, Status) would otherwise rename words in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#if defined(__SANITIZE_ADDRESS__)
// SDL's X11 video keeps the desktop bus's and the X client libraries' process-lifetime
// allocations (as tests/lsan.supp says, which ctest's environment does not pass on here).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\n";
}
#endif

namespace {

using namespace std::chrono_literals;

std::string xvfbOnPath() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const auto candidate = std::filesystem::path(dir) / "Xvfb";
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

TEST(WindowManagerTest, AWindowIsFramedOnlyWhereAWindowManagerHasAnnouncedItself) {
    const std::string xvfb = xvfbOnPath();
    ASSERT_FALSE(xvfb.empty()) << "needs Xvfb on PATH (tools/install-deps.sh)";
    app_test::ChildProcess server;
    ASSERT_TRUE(
        server.start({xvfb, "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"}));
    ASSERT_TRUE(server.waitForOutput("\n", 20s)) << "Xvfb did not start: " << server.err();
    const std::string display = ":" + server.out().substr(0, server.out().find('\n'));
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string testsDriver = driver ? driver : "";
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("framed?", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EXPECT_FALSE(app::mayBeFramed(window)) << "no window manager runs yet";

    // A window manager names its own check window on the root window.
    Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    ::Window check = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    const Atom name = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(x, DefaultRootWindow(x), name, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check), 1);
    XSync(x, False);
    EXPECT_TRUE(app::mayBeFramed(window));

    // Gone again: the property is deleted when the window manager quits.
    XDeleteProperty(x, DefaultRootWindow(x), name);
    XSync(x, False);
    EXPECT_FALSE(app::mayBeFramed(window));
    XCloseDisplay(x);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", testsDriver.c_str(), 1);
}

TEST(WindowManagerTest, AWindowOffAnXDisplayMayAlwaysBeFramed) {
    // The tests' own video driver draws nowhere: nothing tells, so the window waits as before.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("framed?", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EXPECT_TRUE(app::mayBeFramed(window));
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
