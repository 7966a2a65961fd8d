#pragma once

#include <string>

#include "engine/services.h"

namespace app {

/// The statistics display of the window: frames per second and the mean frame time, in small
/// text at the bottom-left corner of the frame, refreshed twice a second.
class StatsOverlay {
  public:
    /// `fonts` must outlive the overlay.
    explicit StatsOverlay(engine::FontSource& fonts) : fonts_(fonts) {}

    /// Counts one displayed frame that took `seconds` of real time.
    void countFrame(double seconds);
    /// Draws the text in a frame of `frameHeight` pixels.
    void draw(engine::Renderer& renderer, float frameHeight);

  private:
    engine::FontSource& fonts_;
    engine::FontPtr font_;
    bool fontTried_ = false;
    engine::PicturePtr text_;
    double elapsed_ = 0;
    int frames_ = 0;
};

}  // namespace app
