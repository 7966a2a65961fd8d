#pragma once

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/headless/headless_runner.h"
#include "app/host/event_lines.h"
#include "app/host/sdl/game_session.h"
#include "platform/sdl/sdl_renderer.h"

namespace bench {

/// A window size, and the window pixels of design points of the 768 x 1024 design space.
struct Window {
    int width, height;

    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
    /// "verb X Y" for design point (x, y).
    std::string at(const std::string& verb, int x, int y) const;
};

/// The real game (real pictures, fonts, particles and progress file, no sound, its output
/// dropped) brought to a moment by a headless script, drawing with SDL's software renderer into
/// a frame of the window's size.
class BenchGame {
  public:
    /// `level` 0 starts on the home screen; 1-35 opens that level as `--level` does.
    BenchGame(const Window& window, int level, const std::string& script);
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    /// One whole frame: update by `dt`, clear, draw, present.
    void frame(float dt);
    /// The game's drawing, the frame's renderer and its pixels.
    platform::SdlRenderer& drawer() { return *drawer_; }
    SDL_Renderer* sdl() const { return sdl_; }

  private:
    std::filesystem::path dataDir_;
    std::FILE* sink_;
    app::EventLines out_;
    std::unique_ptr<app::GameSession> session_;
    SDL_Surface* target_;
    SDL_Renderer* sdl_;
    std::unique_ptr<platform::SdlRenderer> drawer_;
};

/// A software frame of the window's size for the floor's drawing.
struct FloorTarget {
    explicit FloorTarget(const Window& window);
    ~FloorTarget();
    FloorTarget(const FloorTarget&) = delete;
    FloorTarget& operator=(const FloorTarget&) = delete;

    SDL_Surface* surface;
    SDL_Renderer* sdl;
};

}  // namespace bench
