#include "app/headless/headless_host.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/headless/headless_runner.h"
#include "app/headless/script_source.h"
#include "app/host/sdl/game_session.h"
#include "app/host/sdl/recording_start.h"

namespace app {

int runHeadless(const Options& options, const RunPaths& paths,
                const platform::PictureDecoder& pictures) {
    ScriptSource script;
    std::string error;
    // An autoplay may come without a script to run after it.
    const bool scripted = !options.script.empty();
    if (scripted && !script.open(options.script, error)) {
        std::fprintf(stderr, "laser-tap: %s\n", error.c_str());
        return 2;
    }

    // A recording of a window session says where it started: its window, its level, its progress.
    // Only a script file is read ahead: standard input may be fed line by line after the launch.
    EventLines out(stdout);
    ScriptStart head;
    std::optional<RecordingStart> recorded;
    if (scripted && options.script != "-") {
        const StartLog log(out);
        head.lines = readRecordingHead(script.stream(), &head.lastCut);
        recorded = parseRecordingStart(head.lines, error);
        head.recording = recorded.has_value();
        if (!error.empty() ||
            (recorded && !prepareReplayProgress(*recorded, paths.dataDir, error))) {
            std::fprintf(stderr, "laser-tap: %s\n", error.c_str());
            return 2;
        }
    }
    const bool sized = options.windowWidth > 0;
    const int width = sized      ? options.windowWidth
                      : recorded ? recorded->width
                                 : kDefaultHeadlessWidth;
    const int height = sized      ? options.windowHeight
                       : recorded ? recorded->height
                                  : kDefaultHeadlessHeight;
    GameSession::Config config;
    config.assetsDir = paths.assetsDir.string();
    config.dataDir = paths.dataDir;
    config.frame = {static_cast<float>(width), static_cast<float>(height)};
    config.framing = Framing::WholeSurface;
    config.pictures = pictures;
    config.picturesAhead = pictures;
    GameSession session(config, out);
    HeadlessRunner runner(session, out, options.fps, width, height);
    int status = 0;
    if (options.autoplay) {
        session.launch(session.autoplayLaunchLevel(options.autoplayFrom));
        Autoplayer player(out, {options.autoplayFrom, options.autoplayTo}, options.fps);
        status = runner.autoplay(player);
    } else {
        session.launch(options.level == 0 && recorded ? recorded->level : options.level);
    }
    if (status == 0 && scripted && !session.quitRequested()) {
        status = runner.run(script.stream(), head);
        if (!script.failure().empty()) {
            std::fprintf(stderr, "laser-tap: %s\n", script.failure().c_str());
            status = 2;
        }
    }
    // However the run ends, what could not be saved is tried once more, and a loss is a failure.
    const bool saved = session.saveBeforeExit();
    // Events that did not reach standard output (a full disk, a closed pipe) make a failed run.
    if (out.writeError() != 0) {
        std::fprintf(stderr, "laser-tap: cannot write the run's output: %s\n",
                     std::strerror(out.writeError()));
        status = 2;
    }
    if (!saved) {
        std::fprintf(stderr,
                     "laser-tap: the run ends with progress it could not save (see the log "
                     "lines)\n");
        return status != 0 ? status : kUnsavedExitStatus;
    }
    return status;
}

}  // namespace app
