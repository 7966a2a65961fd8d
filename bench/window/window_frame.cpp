// Writes down the frames the window bench's floor draws: the game brought to the moment the bench
// starts measuring it at (the home screen idle, or level 18 a second after the tap that starts
// it, its boxes streaming in), then SECONDS of its frames at 60 a second, in a frame of the
// window's size, recorded as the floor program's list (its pictures, each frame's sprites and
// fills, the window's size and the music). The floor (laser-tap-floor show LIST) is then a process
// of its own with nothing of the game in it, drawing what the game draws while it is measured.
//
// usage: laser-tap-window-frame WIDTHxHEIGHT home|level18 LIST [SECONDS (default 3)]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/director.h"
#include "table/bench_game.h"
#include "table/frame_list.h"
#include "table/frame_recorder.h"

namespace {

constexpr int kFramesPerSecond = 60;

/// Where the bench's measurement starts: it taps to play, then waits a second.
std::string script(const bench::Window& window, bool level) {
    return level ? "wait 0.6\n" + window.at("tap", 384, 512) + "wait 1\n" : "wait 1.5\n";
}

}  // namespace

int main(int argc, char** argv) {
    bench::Window size{0, 0};
    const std::string screenName = argc >= 4 ? argv[2] : "";
    const double seconds = argc == 5 ? std::atof(argv[4]) : 3;
    if ((argc != 4 && argc != 5) || std::sscanf(argv[1], "%dx%d", &size.width, &size.height) != 2 ||
        size.width <= 0 || size.height <= 0 || (screenName != "home" && screenName != "level18") ||
        seconds <= 0 || seconds > 60) {
        std::fprintf(stderr,
                     "usage: laser-tap-window-frame WIDTHxHEIGHT home|level18 LIST [SECONDS]\n");
        return 2;
    }
    const bool level = screenName == "level18";
    const std::filesystem::path listFile = argv[3];
    bench::BenchGame game(size, level ? 18 : 0, script(size, level));
    auto& director = engine::Director::instance();
    bench::FrameRecorder recorder;
    const int frames = static_cast<int>(seconds * kFramesPerSecond);
    for (int frame = 0; frame < frames; ++frame) {
        if (frame > 0) {
            recorder.nextFrame();
        }
        // Only the recorder draws: the game's own drawing lets go of pixels the list still needs.
        director.update(frame > 0 ? 1.0f / kFramesPerSecond : 0);
        director.draw(recorder);
    }
    std::ofstream list(listFile);
    list << "window " << size.width << ' ' << size.height << '\n'
         << "music " << (std::filesystem::path(LASERTAP_ASSETS_DIR) / "BGM.mp3").string() << '\n';
    bench::writeFrameList(list, recorder, listFile.parent_path());
    return list ? 0 : 1;
}
