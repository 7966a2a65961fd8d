/*
 * Works out where the game's frame lies on a surface and how large its contents appear there.
 * launchFrame picks the shape, placeFrame keeps that shape through later resizes, and wantsUpright
 * applies the launch rule to a touch screen to see whether its targets would be too small.
 */
#include "app/host/frame_policy.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

/// The popup buttons' smallest side in design units (NextBtn.png).
constexpr float kSmallestTargetUnits = 84;
/// The design's width in units at 3:4.
constexpr float kDesignWidth = 768;

}  // namespace

SurfaceRect launchFrame(engine::Size surface) {
    // At least one pixel each way, so the division below has no zero in it.
    const float width = std::max(1.0f, surface.width), height = std::max(1.0f, surface.height);
    // A 1920 by 1080 surface has shape 1.78, which becomes 0.75; the frame is then 810 by 1080,
    // starting at x 555.
    const float shape = std::clamp(width / height, kTallestFrame, kWidestFrame);
    const float frameWidth = std::min(width, std::round(height * shape));
    const float frameHeight = std::min(height, std::round(width / shape));
    return {std::floor((width - frameWidth) / 2), std::floor((height - frameHeight) / 2),
            std::max(1.0f, frameWidth), std::max(1.0f, frameHeight)};
}

SurfaceRect placeFrame(engine::Size frame, engine::Size surface) {
    // Without a usable frame size there is no shape to keep, and dividing by it would fail.
    if (frame.width <= 0 || frame.height <= 0) {
        return {0, 0, surface.width, surface.height};
    }
    const float scale = std::min(surface.width / frame.width, surface.height / frame.height);
    const float width = frame.width * scale, height = frame.height * scale;
    return {(surface.width - width) / 2, (surface.height - height) / 2, width, height};
}

float texelsPerUnit(engine::Size frame) {
    if (frame.width <= 0 || frame.height <= 0) {
        return 1;
    }
    const float perUnit = frame.height / kDesignHeight;
    // A 512 by 1024 frame has one pixel per unit and a squeeze of 0.67, so 0.67 is returned; at
    // 3:4 or wider the squeeze stays 1.
    const float squeeze = std::min(1.0f, frame.width / frame.height * kDesignHeight / kDesignWidth);
    return perUnit * squeeze;
}

float smallestTargetCss(float frameCssHeight) {
    return kSmallestTargetUnits * frameCssHeight / kDesignHeight;
}

bool wantsUpright(engine::Size viewport, bool touchScreen) {
    if (!touchScreen || viewport.width <= viewport.height) {
        return false;
    }
    const SurfaceRect frame = launchFrame(viewport);
    // A phone of 844 by 390 gets a frame 390 high and targets of about 32, so it should turn; a
    // tablet of 1024 by 768 gets 63 and may stay.
    return smallestTargetCss(frame.height) < kMinTargetCssPx;
}

}  // namespace app
