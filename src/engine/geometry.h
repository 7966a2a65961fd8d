#pragma once

#include <cstdint>

namespace engine {

/// A point or offset in design units (origin bottom-left, y up) unless stated otherwise.
struct Vec2 {
    float x = 0;
    float y = 0;
};

struct Size {
    float width = 0;
    float height = 0;
};

/// Axis-aligned rectangle: origin is the bottom-left corner.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float minX() const { return x; }
    float minY() const { return y; }
    float maxX() const { return x + width; }
    float maxY() const { return y + height; }
    /// Edges count as inside.
    bool containsPoint(Vec2 p) const;
    /// Rectangles that only touch at an edge or corner count as overlapping.
    bool intersectsRect(const Rect& other) const;
};

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
};

/// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The transform that applies `inner` first, then this one.
    Affine then(const Affine& inner) const;
    /// The identity when the transform is singular (a zero scale).
    Affine inverse() const;

    static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Clockwise on screen in y-up coordinates.
    static Affine rotate(float degrees);
};

}  // namespace engine
