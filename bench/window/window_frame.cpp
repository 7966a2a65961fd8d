// Writes down the frame the window bench's floor draws: the game brought to the moment the bench
// measures it at (the home screen idle, or level 18 with its boxes streaming and the beam fired)
// in a frame of the window's size, recorded as the floor program's list (its pictures, sprites
// and fills, the window's size and the music). The floor (laser-tap-floor show LIST) is then a
// process of its own with nothing of the game in it.
//
// usage: laser-tap-window-frame WIDTHxHEIGHT home|level18 LIST

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/director.h"
#include "table/bench_game.h"
#include "table/frame_list.h"
#include "table/frame_recorder.h"

namespace {

std::string script(const bench::Window& window, bool level) {
    return level ? "wait 0.6\n" + window.at("tap", 384, 512) + "wait 8\n" +
                       window.at("down", 384, 300)
                 : "wait 1.3\n";
}

}  // namespace

int main(int argc, char** argv) {
    bench::Window size{0, 0};
    const std::string screenName = argc == 4 ? argv[2] : "";
    if (argc != 4 || std::sscanf(argv[1], "%dx%d", &size.width, &size.height) != 2 ||
        size.width <= 0 || size.height <= 0 || (screenName != "home" && screenName != "level18")) {
        std::fprintf(stderr, "usage: laser-tap-window-frame WIDTHxHEIGHT home|level18 LIST\n");
        return 2;
    }
    const bool level = screenName == "level18";
    const std::filesystem::path listFile = argv[3];
    bench::BenchGame game(size, level ? 18 : 0, script(size, level));
    game.frame(0);
    bench::FrameRecorder recorder;
    engine::Director::instance().draw(recorder);
    std::ofstream list(listFile);
    list << "window " << size.width << ' ' << size.height << '\n'
         << "music " << (std::filesystem::path(LASERTAP_ASSETS_DIR) / "BGM.mp3").string() << '\n';
    bench::writeFrameList(list, recorder, listFile.parent_path());
    return list ? 0 : 1;
}
