/*
 * Plays a game session to a scripted moment, then draws its frames into a memory surface, so they
 * can be timed without a window. The constructor runs the whole script before it creates the
 * surface and renderer that frame() draws with. Updates and drawing go through the one
 * engine::Director instance, which games alive at the same time would share.
 */
#include "table/bench_game.h"

#include <sstream>
#include <stdexcept>

#include "engine/director.h"

namespace bench {

namespace {

std::filesystem::path temporaryDirectory() {
    char pattern[] = "/tmp/laser-tap-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("no temporary directory");
    }
    return pattern;
}

}  // namespace

// Design y runs upwards and window y downwards, hence 1024 - y. In a 576 x 1024 window, "tap" at
// (384, 200) gives "tap 288 824". Multiplying before dividing keeps the integer precision.
std::string Window::at(const std::string& verb, int x, int y) const {
    std::ostringstream line;
    line << verb << ' ' << x * width / 768 << ' ' << (1024 - y) * height / 1024 << '\n';
    return line.str();
}

BenchGame::BenchGame(const Window& window, int level, const std::string& script)
    : dataDir_(temporaryDirectory()), sink_(std::fopen("/dev/null", "w")), out_(sink_) {
    app::GameSession::Config config;
    config.assetsDir = LASERTAP_ASSETS_DIR;
    config.dataDir = dataDir_;
    config.frame = {static_cast<float>(window.width), static_cast<float>(window.height)};
    session_ = std::make_unique<app::GameSession>(config, out_);
    session_->launch(level);
    app::HeadlessRunner runner(*session_, out_, 60, window.width, window.height);
    std::istringstream lines(script);
    if (runner.run(lines) != 0) {
        throw std::runtime_error("bench script failed: " + script);
    }
    target_ = SDL_CreateRGBSurfaceWithFormat(0, window.width, window.height, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    sdl_ = SDL_CreateSoftwareRenderer(target_);
    drawer_ = std::make_unique<platform::SdlRenderer>(sdl_);
}

// Each user goes before what it uses: the drawer before its renderer, the session before its
// output file and data directory. The error code keeps a failed removal from throwing out of the
// destructor.
BenchGame::~BenchGame() {
    drawer_.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(target_);
    session_.reset();
    std::fclose(sink_);
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

void BenchGame::frame(float dt) {
    auto& director = engine::Director::instance();
    director.update(dt);
    drawer_->beginFrame();
    director.draw(*drawer_);
    drawer_->present();
}

// The renderer's initializer reads surface, so surface must stay declared first in the struct.
FloorTarget::FloorTarget(const Window& window)
    : surface(SDL_CreateRGBSurfaceWithFormat(0, window.width, window.height, 32,
                                             SDL_PIXELFORMAT_ARGB8888)),
      sdl(SDL_CreateSoftwareRenderer(surface)) {}

FloorTarget::~FloorTarget() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace bench
