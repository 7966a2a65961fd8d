/*
 * Maps design coordinates (y up) to frame pixels, and those to the host's surface (y down), and
 * converts touches back. The resolution policy sets the scales and the viewport, both in unplaced
 * frame pixels; the placement is applied on top, so either can change without recomputing the
 * other.
 */
#include "engine/view.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine {

namespace {

/// Rounds a size up, forgiving the rounding error of the division that produced it.
float ceilSize(double size) {
    // A quotient of 480.00001 stays 480 instead of becoming 481.
    return static_cast<float>(std::ceil(size - 1e-4));
}

}  // namespace

View::View(std::string name, Size frameSize)
    : name_(std::move(name)),
      frameSize_(frameSize),
      designSize_(frameSize),
      viewport_{0, 0, frameSize.width, frameSize.height} {}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Returns before any member changes, so the previous mapping stays in force; zero sizes would
    // otherwise end up as divisors.
    if (width <= 0 || height <= 0 || frameSize_.width <= 0 || frameSize_.height <= 0) {
        warn("View: design resolution %gx%g on a %gx%g frame ignored", width, height,
             frameSize_.width, frameSize_.height);
        return;
    }
    const double frameW = frameSize_.width, frameH = frameSize_.height;
    double sx = frameW / width, sy = frameH / height;
    designSize_ = {width, height};
    switch (policy) {
        case ResolutionPolicy::ExactFit:
            break;
        case ResolutionPolicy::NoBorder:
            // The larger scale covers the frame: a 480x320 design on 800x600 takes 1.875 and is
            // 900 pixels wide, so the viewport starts at x = -50.
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FixedHeight:
            sx = sy;
            // For the same sizes 426.67 becomes 427, making the viewport a fraction of a pixel
            // wider than the frame.
            designSize_.width = ceilSize(frameW * height / frameH);
            break;
        case ResolutionPolicy::FixedWidth:
            sy = sx;
            designSize_.height = ceilSize(frameH * width / frameW);
            break;
    }
    policy_ = policy;
    scaleX_ = static_cast<float>(sx);
    scaleY_ = static_cast<float>(sy);
    // Uses designSize_, not the arguments, because the fixed policies have just replaced one side.
    const double vpW = designSize_.width * sx, vpH = designSize_.height * sy;
    viewport_ = {static_cast<float>((frameW - vpW) / 2), static_cast<float>((frameH - vpH) / 2),
                 static_cast<float>(vpW), static_cast<float>(vpH)};
}

Size View::visibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder) {
        return designSize_;
    }
    // The design area overflows the frame; only the frame's part of it is visible.
    return {std::min(designSize_.width, frameSize_.width / scaleX_),
            std::min(designSize_.height, frameSize_.height / scaleY_)};
}

void View::setPlacement(Vec2 origin, float scale) {
    // Written as a negation so that NaN is rejected too.
    if (!(scale > 0)) {
        warn("View: placement scale %g ignored", scale);
        return;
    }
    // Later placements leave touchOrigin_ alone, so touch coordinates keep their meaning when the
    // frame moves on the surface.
    if (!placed_) {
        placed_ = true;
        touchOrigin_ = origin;
    }
    origin_ = origin;
    placementScale_ = scale;
}

Vec2 View::convertToGL(Vec2 viewPoint) const {
    // The placement scale is absent here because surfaceToTouch() has already divided it out.
    const Vec2 frame{viewPoint.x - touchOrigin_.x, viewPoint.y - touchOrigin_.y};
    return {(frame.x - viewport_.x) / scaleX_,
            (frameSize_.height - frame.y - viewport_.y) / scaleY_};
}

Vec2 View::surfaceToTouch(Vec2 surface) const {
    // With touchOrigin_.x 0, origin_.x 100 and scale 2, surface x 300 becomes touch x 100.
    return {touchOrigin_.x + (surface.x - origin_.x) / placementScale_,
            touchOrigin_.y + (surface.y - origin_.y) / placementScale_};
}

Affine View::designToFrame() const {
    const float k = placementScale_;
    // The negative y scale flips the axis, so design y = 0 lands on the viewport's bottom edge,
    // measured down from the frame's top.
    return {scaleX_ * k,
            0,
            0,
            -scaleY_ * k,
            origin_.x + viewport_.x * k,
            origin_.y + (frameSize_.height - viewport_.y) * k};
}

Rect View::frameOnSurface() const {
    return {origin_.x, origin_.y, frameSize_.width * placementScale_,
            frameSize_.height * placementScale_};
}

}  // namespace engine
