/*
 * The launch builds the services, renderer, view and game in that order; after it, each frame runs
 * the updates due and draws, while touches go to the core and the back key to the director. Later
 * calls pass through admit() first. The renderer lives only as long as the surface's context:
 * background() destroys it and foreground() makes another, while services, art and game stay. The
 * stored surface size and the view's placement are kept in step, because drawing uses both.
 */
#include "app/phone/phone_host.h"

#include <string_view>
#include <utility>

#include "app/host/frame_bands.h"
#include "app/host/frame_policy.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/log.h"
#include "engine/view.h"

namespace app {

namespace {

constexpr const char* kViewName = "laser-tap";
constexpr const char* kNoSize = "the surface size is not positive";
/// Longest art book read; the real one is a few kilobytes.
constexpr std::size_t kMaxArtBookBytes = 1 << 20;

/// The art book among the assets; an empty one when there is none (every picture as named, at 1x,
/// stretched), and after a warning when it is broken.
engine::ArtBook readArtBook(platform::AssetReader& assets) {
    const platform::BoundedRead read = assets.read("art.txt", kMaxArtBookBytes);
    if (read.status == platform::BoundedRead::Status::Missing) {
        return {};
    }
    // Starts as the read's own problem, so the single test below covers a failed read as well as a
    // failed parse. A missing book has already returned without a warning.
    std::string error = read.problem;
    engine::ArtBook book =
        read.ok() ? engine::ArtBook::parse(read.bytes, error) : engine::ArtBook{};
    if (!error.empty()) {
        engine::warn("art book \"art.txt\" %s; pictures are drawn at 1x, stretched", error.c_str());
    }
    return book;
}

engine::Size sizeOf(int width, int height) {
    return {static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace

PhoneHost::PhoneHost(engine::AudioEngine& audio, engine::LogSink& log, ads::HostBridge& bridge)
    : audio_(audio), log_(log), bridge_(bridge) {}

// Uses only its arguments and log_, which is bound at construction, so it works before the launch
// and needs no thread check.
void PhoneHost::refuse(const char* call, const char* reason) {
    std::string line = "phone host: ";
    line.append(call).append(" refused: ").append(reason);
    log_.warn(line);
}

bool PhoneHost::admit(const char* call, bool needsSurface) {
    // Pairs with the release store in launched(): a thread that reads true here also sees
    // renderThread_ written, so the comparison below is no data race.
    if (!launched_.load(std::memory_order_acquire)) {
        refuse(call, "the game has not been launched");
        return false;
    }
    if (std::this_thread::get_id() != renderThread_) {
        refuse(call, "not on the render thread that launched the game");
        return false;
    }
    // surfaceGone_ is a plain bool owned by the render thread, so it may be read only after the
    // thread check has passed.
    if (needsSurface && surfaceGone_) {
        refuse(call, "the surface is gone (the app is in the background)");
        return false;
    }
    return true;
}

void PhoneHost::launched(int width, int height, const std::string& filesDir,
                         std::unique_ptr<platform::AssetReader> assets) {
    // The exchange lets one caller through even when several arrive together; the others are
    // refused while the first is still launching.
    if (launching_.exchange(true)) {
        refuse("launched", "the game has already been launched");
        return;
    }
    const char* problem = width <= 0 || height <= 0 ? kNoSize
                          : !assets                 ? "no asset reader"
                          : filesDir.empty()        ? "no files folder"
                                                    : nullptr;
    if (problem) {
        refuse("launched", problem);
        // Gives the claim back, so a launch with bad arguments can be tried again. Beyond this
        // point the claim is kept for good.
        launching_.store(false);
        return;
    }
    assets_ = std::move(assets);
    // Built on *assets_, which must therefore be filled first. Being declared before services_,
    // assets_ is also destroyed after it.
    services_.emplace(*assets_, filesDir);
    renderer_ = std::make_unique<platform::GlesRenderer>();
    // The frame the frame policy gives the surface, and the art at the density it needs.
    const SurfaceRect frame = launchFrame(sizeOf(width, height));
    art_ = readArtBook(*assets_);
    // Chosen once, from the launch frame: a later surface change scales the view but leaves the
    // art's density as it is.
    art_.chooseDensity(texelsPerUnit({frame.width, frame.height}));
    services_->pictures.useArt(&art_);

    auto& director = engine::Director::instance();
    engine::Services services;
    services.pictures = &services_->pictures;
    services.fonts = &services_->fonts;
    services.particles = &services_->particles;
    services.audio = &audio_;
    services.settings = &services_->store;
    services.log = &log_;
    services.art = &art_;
    // The director is given pointers to members of this object, so the host must stay where it is
    // and outlive their use.
    director.setServices(services);
    ads::setHostBridge(&bridge_);
    if (!renderer_->ready()) {
        engine::warn("phone host: OpenGL ES 3.0 shaders cannot be built; nothing will be drawn");
    }

    // As the platform layer of a phone does: surface attributes, the view of the frame, then
    // launch finished.
    app_.initSurfaceAttributes();
    width_ = width;
    height_ = height;
    auto view = std::make_unique<engine::View>(kViewName, engine::Size{frame.width, frame.height});
    view->setPlacement({frame.x, frame.y}, 1);
    director.setView(std::move(view));
    renderThread_ = std::this_thread::get_id();
    // Set after the view, the services and renderThread_, so whoever sees true finds them in
    // place. It comes before the game's own start, so a host call made on this thread during that
    // start is already admitted.
    launched_.store(true, std::memory_order_release);
    app_.applicationDidFinishLaunching();
}

void PhoneHost::setSurfaceSize(int width, int height) {
    width_ = width;
    height_ = height;
    // The frame keeps its launch shape, as large as fits the new surface.
    engine::View* view = engine::Director::instance().view();
    const SurfaceRect placed = placeFrame(view->frameSize(), sizeOf(width, height));
    // The scale is relative to the view's own frame size, where the launch used 1: a frame 600
    // wide that is now placed 900 wide gets 1.5.
    view->setPlacement({placed.x, placed.y}, placed.width / view->frameSize().width);
}

void PhoneHost::surfaceChanged(int width, int height) {
    if (!admit("surfaceChanged", true)) {
        return;
    }
    if (width <= 0 || height <= 0) {
        refuse("surfaceChanged", kNoSize);
        return;
    }
    setSurfaceSize(width, height);
}

void PhoneHost::frame(std::int64_t frameTimeNanos) {
    if (!admit("frame", true)) {
        return;
    }
    // The clock's nanoseconds become seconds, so 500,000,000 is 0.5. The loop runs the updates due
    // but stops early once update() returns false.
    for (int due = core_.beginFrame(static_cast<double>(frameTimeNanos) / 1e9);
         due > 0 && core_.update(); --due) {
    }
    // Only drawing depends on the shaders; the updates above have run either way, so the game goes
    // on unseen.
    if (renderer_->ready()) {
        auto& director = engine::Director::instance();
        renderer_->beginFrame(width_, height_);
        director.draw(*renderer_);
        drawFrameBands(*renderer_, sizeOf(width_, height_), director.view()->frameOnSurface(),
                       runningBackgroundEdges());
        renderer_->endFrame();
    }
}

void PhoneHost::touches(TouchPhase phase, const Touch* touches, std::size_t count) {
    // Chosen before the check so that a refusal line names the host's call; a phase other than the
    // first three counts as cancelled.
    const char* call = phase == TouchPhase::Down   ? "touchesBegan"
                       : phase == TouchPhase::Move ? "touchesMoved"
                       : phase == TouchPhase::Up   ? "touchesEnded"
                                                   : "touchesCancelled";
    if (!admit(call, true)) {
        return;
    }
    const engine::View& view = *engine::Director::instance().view();
    for (std::size_t i = 0; i < count; ++i) {
        // Fingers are passed on one by one in array order, each placed by the view's current
        // position and scale, so a resize applies from the next touch event.
        core_.finger(phase, touches[i].id, view.surfaceToTouch({touches[i].x, touches[i].y}));
    }
}

void PhoneHost::backKey() {
    if (!admit("backKey", true)) {
        return;
    }
    auto& director = engine::Director::instance();
    director.keyPressed(engine::kKeyBack);
    director.keyReleased(engine::kKeyBack);
}

void PhoneHost::background() {
    if (!admit("background", true)) {
        return;
    }
    // The core is told first, while the renderer still exists. Once surfaceGone_ is set below, a
    // second background() is refused, so this sequence cannot run twice in a row.
    core_.enterBackground();
    // The surface's context goes with the surface: give back its textures and buffers now.
    renderer_.reset();
    surfaceGone_ = true;
}

void PhoneHost::foreground() {
    if (!admit("foreground", false)) {
        // Asks for no surface, as this is the call that ends its absence; asking for one would
        // refuse each return.
        return;
    }
    if (!surfaceGone_) {
        refuse("foreground", "the app is not in the background");
        return;
    }
    // The new renderer is in place before the core resumes. width_ and height_ keep their old
    // values until surfaceChanged() brings the new ones.
    renderer_ = std::make_unique<platform::GlesRenderer>();
    surfaceGone_ = false;
    core_.enterForeground();
}

}  // namespace app
