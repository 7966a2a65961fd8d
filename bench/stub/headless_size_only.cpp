// The headless runner with its picture decoder stubbed out: every picture has the size its
// header declares and no pixels. The benchmark table runs a play-through with it beside the real
// one, so what decoding still costs a headless run shows as their ratio. Takes the game's own
// command line (screenshots draw nothing here).

#include <cstdio>
#include <string>
#include <vector>

#include "app/headless/headless_host.h"
#include "app/host/options.h"
#include "app/host/sdl/run_paths.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParsedOptions parsed = app::parseOptions(args);
    if (!parsed.error.empty() || !parsed.options.headless) {
        std::fprintf(stderr, "usage: laser-tap-size-only --headless [laser-tap's options]\n");
        return 2;
    }
    std::string error;
    app::RunPaths paths;
    const auto assets = app::findAssetsDirectory(parsed.options.assetsDir,
                                                 app::executableDirectory(argv[0]), error);
    const auto data =
        assets ? app::prepareDataDirectory(parsed.options.dataDir, error) : std::nullopt;
    if (!assets || !data) {
        std::fprintf(stderr, "laser-tap-size-only: %s\n", error.c_str());
        return 2;
    }
    paths.assetsDir = *assets;
    paths.dataDir = *data;
    return app::runHeadless(parsed.options, paths, platform::sdlPictureSizeOnly);
}
