/*
 * Turns what a recorder holds into text lines for another program. Pictures go out first, in the
 * recorder's index order, so a sprite line can name its picture by its position in the list. Each
 * frame then follows with its items in drawing order.
 */
#include "table/frame_list.h"

#include <SDL_image.h>

#include <cctype>
#include <string>

namespace bench {

namespace {

namespace fs = std::filesystem;

/// The file a floor program reads for a picture: the asset itself, or the picture written out
/// when it was made in memory.
std::string pictureFile(const std::string& name, SDL_Surface* surface, const fs::path& dir) {
    const fs::path asset = fs::path(LASERTAP_ASSETS_DIR) / name;
    if (fs::is_regular_file(asset)) {
        return asset.string();
    }
    std::string safe = name;
    for (char& c : safe) {
        // std::isalnum is undefined for a negative char, hence the cast. A key such as "box/3 red"
        // becomes "box_3_red".
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    const fs::path file = dir / (safe + ".png");
    IMG_SavePNG(surface, file.string().c_str());
    return file.string();
}

}  // namespace

void writePictures(std::ostream& list, const FrameRecorder& recorder, const fs::path& dir) {
    for (std::size_t i = 0; i < recorder.names().size(); ++i) {
        list << "picture " << pictureFile(recorder.names()[i], recorder.pictures()[i], dir) << '\n';
    }
}

void writeFrameList(std::ostream& list, const FrameRecorder& recorder, const fs::path& dir) {
    writePictures(list, recorder, dir);
    for (const floor_bench::Frame& frame : recorder.frames()) {
        list << "frame\n";
        // The sign of an item tells the two lists apart: 0 and up index the sprites, while -1 is
        // fills[0] and -3 is fills[2].
        for (const int item : frame.order) {
            if (item >= 0) {
                const floor_bench::Sprite& s = frame.sprites[item];
                // A Uint8 would be streamed as a character, so the colour parts go through int;
                // flip and blend are written as SDL's enum numbers.
                list << "sprite " << s.picture << ' ' << s.dst.x << ' ' << s.dst.y << ' ' << s.dst.w
                     << ' ' << s.dst.h << ' ' << s.angle << ' ' << int(s.flip) << ' '
                     << int(s.mod.r) << ' ' << int(s.mod.g) << ' ' << int(s.mod.b) << ' '
                     << int(s.mod.a) << ' ' << int(s.blend) << '\n';
            } else {
                const floor_bench::Fill& f = frame.fills[-1 - item];
                list << "fill " << f.area.x << ' ' << f.area.y << ' ' << f.area.w << ' ' << f.area.h
                     << ' ' << int(f.color.r) << ' ' << int(f.color.g) << ' ' << int(f.color.b)
                     << ' ' << int(f.color.a) << '\n';
            }
        }
    }
}

}  // namespace bench
