/*
 * Averages the frame time over spans of at least half a second and renders the text only when a
 * span ends. draw() just places the latest picture, and draws nothing until there is one.
 */
#include "app/desktop/stats_overlay.h"

#include <cstdio>

namespace app {

namespace {

constexpr const char* kFontFile = "arial.ttf";
constexpr int kFontSize = 16;
constexpr double kRefreshSeconds = 0.5;
constexpr float kMargin = 4;

}  // namespace

void StatsOverlay::countFrame(double seconds) {
    elapsed_ += seconds;
    ++frames_;
    if (elapsed_ < kRefreshSeconds) {
        return;
    }
    // Tried once, at the first refresh; if no font comes back, the overlay stays blank.
    if (!fontTried_) {
        font_ = fonts_.font(kFontFile, kFontSize);
        fontTried_ = true;
    }
    if (font_) {
        char line[64];
        // 30 frames in 0.5 seconds read "60.0 fps  16.67 ms".
        std::snprintf(line, sizeof line, "%.1f fps  %.2f ms", frames_ / elapsed_,
                      1000 * elapsed_ / frames_);
        text_ = fonts_.renderText(*font_, line, {255, 255, 255});
    }
    elapsed_ = 0;
    frames_ = 0;
}

void StatsOverlay::draw(engine::Renderer& renderer, float frameHeight) {
    if (!text_) {
        return;
    }
    const auto w = static_cast<float>(text_->width);
    const auto h = static_cast<float>(text_->height);
    const float left = kMargin, bottom = frameHeight - kMargin;
    // Filled before the text so that it lies behind it; the box ends exactly at the frame's bottom
    // edge.
    renderer.fillRect(0, bottom - h - kMargin, w + 2 * kMargin, h + 2 * kMargin, {0, 0, 0, 160});
    const engine::Quad quad{
        {{left, bottom}, {left + w, bottom}, {left + w, bottom - h}, {left, bottom - h}},
        {255, 255, 255, 255}};
    renderer.drawQuads(*text_, &quad, 1, engine::BlendMode::Alpha);
}

}  // namespace app
