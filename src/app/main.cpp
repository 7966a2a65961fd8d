// laser-tap: the desktop game, or with --headless the script runner (see docs).

#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop/window_host.h"
#include "app/headless/headless_host.h"
#include "app/host/options.h"
#include "app/host/sdl/run_paths.h"

int main(int argc, char** argv) {
    // Skips the program name; with argc 0 there is none, and the range is empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const app::ParsedOptions parsed = app::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "laser-tap: %s (see laser-tap --help)\n", parsed.error.c_str());
        return 2;
    }
    const app::Options& options = parsed.options;
    // Answered before any folder is looked for, so help works without assets. A parse error still
    // wins over it, since that is tested first.
    if (options.help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }

    std::string error;
    app::RunPaths paths;
    const auto assets = app::findAssetsDirectory(
        options.assetsDir, app::executableDirectory(argc > 0 ? argv[0] : nullptr), error);
    // Runs only once the assets are found, so a failed search leaves the data folder alone and
    // `error` keeps the message of the first step that failed.
    const auto data = assets ? app::prepareDataDirectory(options.dataDir, error) : std::nullopt;
    if (!assets || !data) {
        std::fprintf(stderr, "laser-tap: %s\n", error.c_str());
        return 2;
    }
    paths.assetsDir = *assets;
    paths.dataDir = *data;
    return options.headless ? app::runHeadless(options, paths) : app::runWindow(options, paths);
}
