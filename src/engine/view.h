#pragma once

#include <string>

#include "engine/geometry.h"

namespace engine {

enum class ResolutionPolicy {
    ExactFit = 0,
    NoBorder = 1,
    ShowAll = 2,
    /// Scale by frame height / design height in both directions; the design width becomes the
    /// frame width divided by that factor, rounded up.
    FixedHeight = 3,
    FixedWidth = 4,
};

/// The drawing surface: its size in pixels and how design coordinates map onto it.
class View {
  public:
    View(std::string name, Size frameSize);

    const std::string& name() const { return name_; }
    /// Pixels.
    Size frameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size designResolutionSize() const { return designSize_; }
    ResolutionPolicy resolutionPolicy() const { return policy_; }
    /// Design units the scenes can see.
    Size visibleSize() const;
    /// Pixels per design unit.
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    /// Where the design area lies in the frame, in pixels, origin bottom-left.
    Rect viewport() const { return viewport_; }
    /// Where the frame lies on the host's drawing surface: frame pixel p is drawn at surface pixel
    /// origin + p * scale (origin top-left). By default the frame is the surface. The first
    /// placement also fixes the touch coordinates: surface pixels as the surface was then.
    void setPlacement(Vec2 origin, float scale);
    Vec2 placementOrigin() const { return origin_; }
    float placementScale() const { return placementScale_; }
    /// Touch coordinates (surface pixels as at the first placement, origin top-left) to drawing
    /// coordinates (design units, origin bottom-left).
    Vec2 convertToGL(Vec2 viewPoint) const;
    /// A pixel of the surface as it is now, in touch coordinates.
    Vec2 surfaceToTouch(Vec2 surface) const;
    /// The map from drawing coordinates to surface pixels (origin top-left, y down).
    Affine designToFrame() const;
    /// The frame's rectangle in surface pixels (origin top-left).
    Rect frameOnSurface() const;

  private:
    std::string name_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    float scaleX_ = 1, scaleY_ = 1;
    Rect viewport_;
    Vec2 origin_;
    float placementScale_ = 1;
    bool placed_ = false;
    Vec2 touchOrigin_;
};

}  // namespace engine
