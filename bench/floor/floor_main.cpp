// The floor as a program of its own, for the figures that time or weigh a whole process:
//
//   laser-tap-floor open LIST     start-up: the libraries the game uses, a window of the size
//                                 its "window" line gives, cleared and presented
//   laser-tap-floor window LIST   the same with the pictures and music of the first frame, that
//                                 frame drawn and presented
//   laser-tap-floor memory LIST   a play-through's pictures: each screen's decoded when it comes,
//                                 the one before dropped once the next is in (a fade shows both)
//   laser-tap-floor show LIST software|gpu
//                                 the window bench's floor: the window, the music playing, the
//                                 list's frames drawn in turn (round again after the last), 60 a
//                                 second until the window is closed, with the game's
//                                 "window: N frames, N updates in S s" lines
//
// LIST lines: "window W H", "music FILE", "font FILE SIZE", "screen", "picture FILE", "frame"
// (the sprites and fills after it are the next frame's), "sprite PICTURE X Y W H ANGLE FLIP R G B
// A BLEND", "fill X Y W H R G B A".

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "floor/floor_frame.h"

namespace {

struct List {
    int width = 0, height = 0;
    std::string music, font;
    int fontSize = 0;
    /// Picture files per screen; the window mode uses the first screen.
    std::vector<std::vector<std::string>> screens;
    std::vector<floor_bench::Frame> frames;

    /// The frame that sprite and fill lines add to.
    floor_bench::Frame& current() {
        if (frames.empty()) {
            frames.emplace_back();
        }
        return frames.back();
    }
};

List readList(const char* path) {
    List list;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "window") {
            words >> list.width >> list.height;
        } else if (kind == "music") {
            words >> list.music;
        } else if (kind == "font") {
            words >> list.font >> list.fontSize;
        } else if (kind == "screen") {
            list.screens.emplace_back();
        } else if (kind == "picture") {
            if (list.screens.empty()) {
                list.screens.emplace_back();
            }
            list.screens.back().emplace_back();
            words >> list.screens.back().back();
        } else if (kind == "frame") {
            list.frames.emplace_back();
        } else if (kind == "sprite") {
            floor_bench::Sprite s;
            int flip = 0, r = 0, g = 0, b = 0, a = 0, blend = 0;
            words >> s.picture >> s.dst.x >> s.dst.y >> s.dst.w >> s.dst.h >> s.angle >> flip >>
                r >> g >> b >> a >> blend;
            s.flip = static_cast<SDL_RendererFlip>(flip);
            s.mod = {Uint8(r), Uint8(g), Uint8(b), Uint8(a)};
            s.blend = static_cast<SDL_BlendMode>(blend);
            floor_bench::Frame& frame = list.current();
            frame.order.push_back(static_cast<int>(frame.sprites.size()));
            frame.sprites.push_back(s);
        } else if (kind == "fill") {
            floor_bench::Fill f;
            int r = 0, g = 0, b = 0, a = 0;
            words >> f.area.x >> f.area.y >> f.area.w >> f.area.h >> r >> g >> b >> a;
            f.color = {Uint8(r), Uint8(g), Uint8(b), Uint8(a)};
            floor_bench::Frame& frame = list.current();
            frame.order.push_back(-1 - static_cast<int>(frame.fills.size()));
            frame.fills.push_back(f);
        }
    }
    return list;
}

std::vector<SDL_Surface*> load(const std::vector<std::string>& files) {
    std::vector<SDL_Surface*> pictures;
    for (const std::string& file : files) {
        SDL_Surface* decoded = IMG_Load(file.c_str());
        pictures.push_back(decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0)
                                   : nullptr);
        SDL_FreeSurface(decoded);
        if (pictures.back() == nullptr) {
            std::fprintf(stderr, "laser-tap-floor: %s: %s\n", file.c_str(), SDL_GetError());
        }
    }
    return pictures;
}

void release(std::vector<SDL_Surface*>& pictures) {
    for (SDL_Surface* picture : pictures) {
        SDL_FreeSurface(picture);
    }
    pictures.clear();
}

/// The bare program: SDL's video, the window, a renderer, one cleared frame.
int open(const List& list) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "laser-tap-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("laser-tap-floor", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, list.width, list.height, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "laser-tap-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

int window(const List& list) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "laser-tap-floor: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
    Mix_Music* music = list.music.empty() ? nullptr : Mix_LoadMUS(list.music.c_str());
    if (music != nullptr) {
        Mix_PlayMusic(music, -1);
    }
    SDL_Window* window = SDL_CreateWindow("laser-tap-floor", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, list.width, list.height, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "laser-tap-floor: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<SDL_Surface*> pictures =
        load(list.screens.empty() ? std::vector<std::string>{} : list.screens.front());
    {
        const floor_bench::Screen screen(renderer, pictures, list.frames);
        screen.draw();
    }
    release(pictures);
    Mix_FreeMusic(music);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    Mix_CloseAudio();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}

int show(const List& list, bool gpu) {
    if (!gpu) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "laser-tap-floor: %s\n", SDL_GetError());
        return 1;
    }
    Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 256);
    Mix_Music* music = list.music.empty() ? nullptr : Mix_LoadMUS(list.music.c_str());
    if (music != nullptr) {
        Mix_PlayMusic(music, -1);
    }
    SDL_Window* window = SDL_CreateWindow("laser-tap-floor", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, list.width, list.height, 0);
    SDL_Renderer* renderer =
        window == nullptr ? nullptr
        : gpu ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
              : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        std::fprintf(stderr, "laser-tap-floor: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<SDL_Surface*> pictures =
        load(list.screens.empty() ? std::vector<std::string>{} : list.screens.front());
    {
        const floor_bench::Screen screen(renderer, pictures, list.frames);
        release(pictures);
        // 60 frames a second: each frame waits for its deadline, one step after the last.
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        const Uint64 step = frequency / 60;
        Uint64 deadline = SDL_GetPerformanceCounter();
        Uint64 since = deadline;
        int frames = 0;
        std::size_t shown = 0;
        for (bool quit = false; !quit;) {
            for (SDL_Event event; SDL_PollEvent(&event);) {
                quit = quit || event.type == SDL_QUIT;
            }
            screen.draw(shown++);
            ++frames;
            deadline += step;
            const Uint64 now = SDL_GetPerformanceCounter();
            if (now < deadline) {
                SDL_Delay(static_cast<Uint32>((deadline - now) * 1000 / frequency));
            } else {
                deadline = now;
            }
            if (now - since >= frequency) {
                std::printf("window: %d frames, %d updates in %.3f s\n", frames, frames,
                            double(now - since) / double(frequency));
                std::fflush(stdout);
                since = now;
                frames = 0;
            }
        }
    }
    Mix_FreeMusic(music);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}

int memory(const List& list) {
    if (SDL_Init(0) != 0) {
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    TTF_Font* font = list.font.empty() ? nullptr : TTF_OpenFont(list.font.c_str(), list.fontSize);
    std::vector<SDL_Surface*> previous;
    for (const auto& files : list.screens) {
        std::vector<SDL_Surface*> current = load(files);
        release(previous);
        previous = std::move(current);
    }
    release(previous);
    if (font != nullptr) {
        TTF_CloseFont(font);
    }
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc != (mode == "show" ? 4 : 3)) {
        std::fprintf(stderr,
                     "usage: laser-tap-floor open|window|memory LIST, laser-tap-floor show LIST "
                     "software|gpu\n");
        return 2;
    }
    const List list = readList(argv[2]);
    if (mode == "show") {
        return show(list, std::string(argv[3]) == "gpu");
    }
    return mode == "open"     ? open(list)
           : mode == "window" ? window(list)
           : mode == "memory" ? memory(list)
                              : 2;
}
