/*
 * Rectangle tests and affine-matrix arithmetic, used to place nodes in their parents and to map
 * points back again.
 */
#include "engine/geometry.h"

#include <cmath>
#include <numbers>

namespace engine {

bool Rect::containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
}

bool Rect::intersectsRect(const Rect& other) const {
    return !(maxX() < other.minX() || other.maxX() < minX() || maxY() < other.minY() ||
             other.maxY() < minY());
}

Affine Affine::then(const Affine& inner) const {
    return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
}

// Divides the 2x2 part by its determinant and carries the translation back through it: a scale of
// 2 with tx 10 becomes a scale of 0.5 with tx -5.
Affine Affine::inverse() const {
    const float det = a * d - b * c;
    if (det == 0) {
        return {};
    }
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Affine Affine::rotate(float degrees) {
    if (degrees == 0) {
        return {};
    }
    // 90 degrees gives cs 0 and sn 1, which sends (1, 0) to (0, -1).
    const double radians = degrees * std::numbers::pi / 180;
    const auto cs = static_cast<float>(std::cos(radians));
    const auto sn = static_cast<float>(std::sin(radians));
    return {cs, -sn, sn, cs, 0, 0};
}

}  // namespace engine
