// The screens table for the desktop shapes: the window the game opens by default on a common
// display (its frame and panel taken off) and that window resized to 1000 x 600, each a real
// frame drawn by the game with SDL's software renderer, as the window draws it. Measured from
// what was drawn: the play button, the sound switch and a level tile against their art (round and
// square), the share of the window the game covers and the pictures' pixels per window pixel.
// LASERTAP_SCREENS_DIR=DIR also writes the frames there (docs/screenshots).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/desktop/window_fit.h"
#include "app/host/drawn_pictures.h"
#include "app/host/event_lines.h"
#include "app/host/sdl/game_session.h"
#include "app_test_support.h"
#include "engine/director.h"
#include "engine/view.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_renderer.h"
#include "shell/screens.h"

namespace {

constexpr float kStep = 1.0f / 60;

/// A software drawing surface of the window's size, drawn as the window loop draws.
class Surface {
  public:
    Surface(int width, int height)
        : width_(width),
          height_(height),
          pixels_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(pixels_)),
          drawer_(renderer_) {}
    ~Surface() {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(pixels_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    /// Draws the running scene and the bands; what each picture was drawn as.
    app::DrawnPictures draw(app::GameSession& session, const std::string& shot) {
        drawer_.beginFrame();
        app::DrawnPictures drawn(drawer_);
        engine::Director::instance().draw(drawn);
        session.drawBands(drawer_);
        drawer_.present();
        if (const char* dir = std::getenv("LASERTAP_SCREENS_DIR")) {
            SDL_Surface* frame = platform::readPixels(renderer_, width_, height_);
            EXPECT_TRUE(frame && platform::savePng(frame, std::string(dir) + "/" + shot));
            SDL_FreeSurface(frame);
        }
        return drawn;
    }
    /// The last drawn frame's pixel at (x, y): red, green, blue added up.
    int brightness(int x, int y) {
        SDL_Surface* frame = platform::readPixels(renderer_, width_, height_);
        EXPECT_NE(frame, nullptr);
        if (frame == nullptr) {
            return -1;
        }
        const auto* pixel = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + x * 4;
        const int sum = pixel[0] + pixel[1] + pixel[2];
        SDL_FreeSurface(frame);
        return sum;
    }

  private:
    int width_, height_;
    SDL_Surface* pixels_;
    SDL_Renderer* renderer_;
    platform::SdlRenderer drawer_;
};

void run(float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5f); ++frame) {
        engine::Director::instance().update(kStep);
    }
}

/// Drawn width / height of `picture` (1 for the round and square art), and its pixels per
/// window pixel.
void expectAsDrawn(const app::DrawnPictures& drawn, const std::string& picture,
                   const std::string& where) {
    const auto found = drawn.drawn().find(picture);
    ASSERT_NE(found, drawn.drawn().end()) << picture << " at " << where;
    const app::DrawnPictures::Drawn& d = found->second;
    const float shape = d.width / d.height;
    EXPECT_NEAR(shape, 1, 0.05) << picture << " at " << where;
    const float texels = std::min(d.pixelWidth / d.width, d.pixelHeight / d.height);
    EXPECT_GE(texels, 0.95f) << picture << " at " << where;
    std::printf("screens: %s %s %.0fx%.0f shape %.3f texels %.2f\n", where.c_str(), picture.c_str(),
                d.width, d.height, shape, texels);
}

TEST(ScreensTableTest, TheDesktopsShapesShowTheArtAsDrawn) {
    // A 1920 x 1080 display with a 27 px panel, the window manager's title bar 37 px and its
    // borders 1 px: the default window is the largest 3:4 that fits with them.
    const app::PixelSize usable{1920 - 2, 1080 - 27 - 37 - 1};
    const app::PixelSize window = app::fitWindow(usable, std::nullopt).size;
    const struct {
        std::string where;
        app::PixelSize launch;
        app::PixelSize shown;
        float covers;
    } cases[] = {
        {"default " + std::to_string(window.width) + "x" + std::to_string(window.height), window,
         window, 1},
        {"1000x600 after a resize", window, {1000, 600}, 0.45f},
    };
    for (const auto& c : cases) {
        app_test::TempDir data;
        app::EventLines out(nullptr);
        app::GameSession::Config config;
        config.assetsDir = LASERTAP_ASSETS_DIR;
        config.dataDir = data.path();
        config.frame = {static_cast<float>(c.launch.width), static_cast<float>(c.launch.height)};
        app::GameSession session(config, out);
        session.launch(0);
        session.resize({static_cast<float>(c.shown.width), static_cast<float>(c.shown.height)});
        Surface surface(c.shown.width, c.shown.height);
        run(1.5f);
        const std::string name =
            "desktop-" + std::to_string(c.shown.width) + "x" + std::to_string(c.shown.height);
        const app::DrawnPictures home = surface.draw(session, name + ".png");
        expectAsDrawn(home, "play.png", c.where);
        expectAsDrawn(home, "sound_on.png", c.where);
        const engine::Rect frame = engine::Director::instance().view()->frameOnSurface();
        const float covers =
            frame.width * frame.height / static_cast<float>(c.shown.width * c.shown.height);
        EXPECT_NEAR(covers, c.covers, 0.01f) << c.where;
        if (c.covers < 1) {
            // Beside the frame: a band continuing the background, not the cleared black.
            EXPECT_GT(surface.brightness(2, c.shown.height / 2), 0) << c.where;
        }
        std::printf("screens: %s covers %.3f\n", c.where.c_str(), covers);
        engine::Director::instance().replaceScene(screens::levelSelect(), 0.5f);
        run(1.0f);
        expectAsDrawn(surface.draw(session, name + "-levels.png"), "Level_01.png", c.where);
    }
}

}  // namespace
