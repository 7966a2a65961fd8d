/*
 * Plays a script against the game without a window and returns the runner's result as the exit
 * code. The script is settled first, from standard input for "-" or else from a file, so a bad
 * path returns 2 before any session exists. The session and the runner share one event stream on
 * standard output, while script errors go to standard error.
 */
#include "app/headless_host.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/game_session.h"
#include "app/headless_runner.h"

namespace app {

int runHeadless(const Options& options, const RunPaths& paths) {
    std::ifstream file;
    std::istream* script = &std::cin;
    if (options.script != "-") {
        // A lookup error only makes this test false; the open below then reports the reason.
        // Directories need their own test because on some platforms opening one as a stream
        // succeeds.
        std::error_code ec;
        if (std::filesystem::is_directory(options.script, ec)) {
            std::fprintf(stderr, "laser-tap: script '%s' is a directory\n", options.script.c_str());
            return 2;
        }
        file.open(options.script);
        if (!file.is_open()) {
            std::fprintf(stderr, "laser-tap: cannot open script '%s': %s\n", options.script.c_str(),
                         std::strerror(errno));
            return 2;
        }
        script = &file;
    }

    const int width = options.windowWidth > 0 ? options.windowWidth : kDefaultHeadlessWidth;
    const int height = options.windowHeight > 0 ? options.windowHeight : kDefaultHeadlessHeight;
    // Declared before the session and the runner, which both take it, so it is destroyed after
    // them.
    EventLines out(stdout);
    GameSession::Config config;
    config.assetsDir = paths.assetsDir.string();
    config.dataDir = paths.dataDir;
    config.frame = {static_cast<float>(width), static_cast<float>(height)};
    GameSession session(config, out);
    session.launch(options.level);
    HeadlessRunner runner(session, out, options.fps, width, height);
    return runner.run(*script);
}

}  // namespace app
