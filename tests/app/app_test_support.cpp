/*
 * Prepares directories and assets for a run of the game, starts it with a script, and turns its
 * output into data a test can query. GameRun::of splits a RunResult into JSON states and the lines
 * between them, and findNode picks a node from one state. Grab loads pictures and compares their
 * pixels.
 */
#include "app_test_support.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace app_test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lasertap-app-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so afterwards pattern holds the real directory
    // name.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a directory like " + pattern);
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, remove_all reports failures there instead of throwing out of a
    // destructor. Links are removed without touching the files they point to.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

AlteredAssets::AlteredAssets(const TempDir& dir, const Changes& changes)
    : path_(dir.path() / "assets") {
    std::filesystem::create_directory(path_);
    const auto among = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const auto& entry : std::filesystem::directory_iterator(LASERTAP_ASSETS_DIR)) {
        const std::string name = entry.path().filename().string();
        // Changed pictures get no link: writing through one would overwrite the game's own file. A
        // cut picture of 900 bytes keeps its first 300.
        if (among(changes.cut, name)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            std::ofstream(path_ / name, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
        } else if (!among(changes.missing, name) && !among(changes.tiny, name)) {
            std::filesystem::create_symlink(entry.path(), path_ / name);
        }
    }
    // SDL zero-fills a new surface, which makes this pixel transparent.
    SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    for (const auto& name : changes.tiny) {
        if (IMG_SavePNG(pixel, (path_ / name).c_str()) != 0) {
            throw std::runtime_error("cannot write " + name + ": " + IMG_GetError());
        }
    }
    SDL_FreeSurface(pixel);
}

RunResult playScript(const std::string& script, const std::string& dataDir,
                     const std::vector<std::string>& options) {
    std::vector<std::string> argv{LASERTAP_EXE, "--headless", "--script",
                                  "-",          "--data-dir", dataDir};
    argv.insert(argv.end(), options.begin(), options.end());
    return run(argv, script);
}

// segments starts with one empty entry and gains one per state, so it stays one longer than states
// and back() is valid even before the first dump.
GameRun GameRun::of(const RunResult& result) {
    GameRun run;
    run.status = result.status;
    run.err = result.err;
    for (const auto& line : result.lines()) {
        if (line.starts_with("state: ")) {
            run.states.push_back(nlohmann::json::parse(line.substr(7)));
            run.segments.emplace_back();
        } else {
            run.segments.back().push_back(line);
        }
    }
    return run;
}

const nlohmann::json& GameRun::at(int frame, int nth) const {
    for (const nlohmann::json& state : states) {
        // nth goes down only on a matching frame, since && skips its right side otherwise. With
        // nth 1 the first match lowers it to 0 and the second is returned.
        if (state["frame"] == frame && nth-- == 0) {
            return state;
        }
    }
    throw std::out_of_range("no dump at frame " + std::to_string(frame));
}

const std::vector<std::string>& GameRun::after(int from, int nth) const {
    const nlohmann::json& state = at(from, nth);
    // at returns a reference into states, so the pointer difference is its index. The lines after
    // states[2] are in segments[3].
    return segments[static_cast<std::size_t>(&state - states.data()) + 1];
}

std::vector<std::string> GameRun::events() const {
    std::vector<std::string> all;
    for (const auto& segment : segments) {
        all.insert(all.end(), segment.begin(), segment.end());
    }
    return all;
}

long GameRun::count(const std::string& line) const {
    const auto all = events();
    return std::count(all.begin(), all.end(), line);
}

const nlohmann::json* findNode(const nlohmann::json& state, const std::string& name) {
    for (const auto& node : state.at("nodes")) {
        if (node.at("name") == name) {
            return &node;
        }
    }
    return nullptr;
}

double screenCentreX(const nlohmann::json& entry) {
    const auto& box = entry.at("bbox");
    return (box[0].get<double>() + box[2].get<double>()) / 2;
}

double screenCentreY(const nlohmann::json& entry) {
    const auto& box = entry.at("bbox");
    return (box[1].get<double>() + box[3].get<double>()) / 2;
}

Grab Grab::load(const std::string& file) {
    Grab grab;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    SDL_Surface* surface =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (surface) {
        grab.width = surface->w;
        grab.height = surface->h;
        const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
        for (int y = 0; y < surface->h; ++y) {
            // Rows are copied one by one because pitch may be larger than width * 4, while rgba
            // has no padding.
            grab.rgba.insert(grab.rgba.end(), pixels + y * surface->pitch,
                             pixels + y * surface->pitch + surface->w * 4);
        }
        SDL_FreeSurface(surface);
    }
    return grab;
}

// x1 and y1 are exclusive, and the box must lie inside the picture. The channels are OR-ed before
// the test, so 32, 16 and 0 make 48 and count as lit. An empty box gives 0.
double Grab::litShare(int x0, int y0, int x1, int y1) const {
    int lit = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &rgba[(y * width + x) * 4];
            lit += (p[0] | p[1] | p[2]) > 40 ? 1 : 0;
            ++all;
        }
    }
    return all ? double(lit) / all : 0;
}

// Compares red, green and blue but not alpha. One index serves both pictures, so they need the
// same width.
int Grab::differences(const Grab& other, int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = (y * width + x) * 4;
            count += std::memcmp(&rgba[i], &other.rgba[i], 3) != 0 ? 1 : 0;
        }
    }
    return count;
}

}  // namespace app_test
