// Frames drawn today look like the first, plain drawing path drew them (every picture scaled or
// turned by SDL while drawing): against the reference frames in tests/data/frames, and against
// that path itself, kept as an oracle, drawing the same moment in this process. Faster drawing
// must not change what the player sees beyond blending rounding.
//
// LASERTAP_WRITE_REFERENCE_FRAMES=1 writes the references instead of comparing with them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/headless/headless_runner.h"
#include "app/host/event_lines.h"
#include "app/host/sdl/game_session.h"
#include "app_test_support.h"
#include "engine/director.h"
#include "plain_geometry_renderer.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_renderer.h"

namespace {

using app_test::Grab;
using app_test::TempDir;

struct Window {
    int width, height;

    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
    /// "verb X Y" at the window pixel of design point (x, y) of the 768 x 1024 design space.
    std::string at(const std::string& verb, int x, int y) const {
        std::ostringstream line;
        line << verb << ' ' << x * width / 768 << ' ' << (1024 - y) * height / 1024 << '\n';
        return line.str();
    }
};

/// A moment of play worth comparing: what moves or blends there, the script that reaches it,
/// and the share of pixels that may differ noticeably from its reference.
struct Moment {
    const char* name;
    const char* level;  // --level, or empty for the home screen
    std::string (*script)(const Window&);
    double allowed;
};

// Upright pictures differ only by blending rounding (a few levels), so 0.5% of the pixels is
// plenty. Turned pictures (the title, the particles) are resampled with texel boundaries slightly
// off SDL's triangles, which flips pixels along their edges: 0.9-1.5% of the home frame. A
// picture one pixel off shows on 2-7% of a frame, the turned title one pixel off on 2.3%.
constexpr double kUpright = 0.005;
constexpr double kTurned = 0.0175;

const Moment kMoments[] = {
    // The title mid-wobble and mid-breath, the particles, the buttons mid-pulse.
    {"home", "", [](const Window&) { return std::string("wait 1.3\n"); }, kTurned},
    // The level select pages mid-slide.
    {"slide", "",
     [](const Window& w) {
         return "wait 1.3\n" + w.at("tap", 384, 200) + "wait 0.6\n" + w.at("tap", 607, 90) +
                "wait 0.2\n";
     },
     kUpright},
    // Level 18: a column of boxes crossing the screen's edges and the beam fired.
    {"level18", "18",
     [](const Window& w) {
         return "wait 0.6\n" + w.at("tap", 384, 512) + "wait 6\n" + w.at("down", 384, 300);
     },
     kUpright},
    // The game-over popup mid-drop over the faded level.
    {"popup", "1",
     [](const Window& w) {
         return "wait 0.6\n" + w.at("tap", 384, 512) + "wait 1.2\n" + w.at("tap", 384, 300) +
                "wait 0.25\n";
     },
     kUpright},
};

const Window kWindows[] = {{576, 1024}, {768, 1024}, {1080, 1920}};

/// How far a frame is from its reference: the share of pixels with a channel off by more than
/// kNoticeable, and the largest channel difference.
struct Difference {
    double noticeableShare = 0;
    int largest = 0;
};

constexpr int kNoticeable = 8;

Difference compare(const Grab& frame, const Grab& reference) {
    Difference difference;
    long noticeable = 0;
    for (std::size_t i = 0; i < frame.rgba.size(); i += 4) {
        int pixelLargest = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            pixelLargest =
                std::max(pixelLargest, std::abs(frame.rgba[i + c] - reference.rgba[i + c]));
        }
        difference.largest = std::max(difference.largest, pixelLargest);
        noticeable += pixelLargest > kNoticeable ? 1 : 0;
    }
    difference.noticeableShare = static_cast<double>(noticeable) / (frame.rgba.size() / 4);
    return difference;
}

std::filesystem::path referenceFile(const Moment& moment, const Window& window) {
    return std::filesystem::path(LASERTAP_SOURCE_DIR) / "tests/data/frames" /
           (std::string(moment.name) + "-" + window.name() + ".png");
}

TEST(FrameReferenceTest, FramesMatchTheReferencesAtEveryWindowSize) {
    const bool writing = std::getenv("LASERTAP_WRITE_REFERENCE_FRAMES") != nullptr;
    TempDir dir;
    for (const Window& window : kWindows) {
        for (const Moment& moment : kMoments) {
            SCOPED_TRACE(std::string(moment.name) + " at " + window.name());
            const std::string reference = referenceFile(moment, window).string();
            const std::string shot = writing ? reference : dir.file("frame.png");
            std::vector<std::string> options{"--window", window.name()};
            if (*moment.level != '\0') {
                options.insert(options.end(), {"--level", moment.level});
            }
            const auto run = app_test::playScript(
                moment.script(window) + "screenshot " + shot + "\n", dir.file("data"), options);
            ASSERT_EQ(run.status, 0) << run.err;
            if (writing) {
                continue;
            }
            const Grab frame = Grab::load(shot);
            const Grab expected = Grab::load(reference);
            ASSERT_EQ(frame.width, window.width);
            ASSERT_EQ(frame.height, window.height);
            ASSERT_EQ(expected.width, window.width) << reference;
            ASSERT_EQ(expected.height, window.height) << reference;
            const Difference difference = compare(frame, expected);
            EXPECT_LE(difference.noticeableShare, moment.allowed)
                << "largest channel difference " << difference.largest;
        }
    }
}

/// The current frame drawn by `drawer` on a software frame of the window's size, as RGBA.
template <class Drawer>
Grab drawnBy(const Window& window) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, window.width, window.height, 32,
                                                         SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    Grab grab;
    {
        Drawer drawer(sdl);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        engine::Director::instance().draw(drawer);
        SDL_Surface* pixels = platform::readPixels(sdl, window.width, window.height);
        grab.width = window.width;
        grab.height = window.height;
        const auto* bytes = static_cast<const std::uint8_t*>(pixels->pixels);
        for (int y = 0; y < pixels->h; ++y) {
            grab.rgba.insert(grab.rgba.end(), bytes + y * pixels->pitch,
                             bytes + y * pixels->pitch + pixels->w * 4);
        }
        SDL_FreeSurface(pixels);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
    return grab;
}

TEST(FrameReferenceTest, FramesMatchThePlainDrawingPathAtEveryWindowSize) {
    for (const Window& window : kWindows) {
        for (const Moment& moment : kMoments) {
            SCOPED_TRACE(std::string(moment.name) + " at " + window.name());
            TempDir dir;
            std::unique_ptr<std::FILE, int (*)(std::FILE*)> sink(std::fopen("/dev/null", "w"),
                                                                 &std::fclose);
            app::EventLines out(sink.get());
            app::GameSession::Config config;
            config.assetsDir = LASERTAP_ASSETS_DIR;
            config.dataDir = dir.path();
            config.frame = {static_cast<float>(window.width), static_cast<float>(window.height)};
            app::GameSession session(config, out);
            session.launch(*moment.level == '\0' ? 0 : std::atoi(moment.level));
            app::HeadlessRunner runner(session, out, 60, window.width, window.height);
            std::istringstream script(moment.script(window));
            ASSERT_EQ(runner.run(script), 0);
            const Grab plain = drawnBy<app_test::PlainGeometryRenderer>(window);
            const Grab today = drawnBy<platform::SdlRenderer>(window);
            const Difference difference = compare(today, plain);
            EXPECT_LE(difference.noticeableShare, moment.allowed)
                << "largest channel difference " << difference.largest;
        }
    }
}

}  // namespace
