#pragma once

namespace engine::easing {

/// Overshoot of the back curves.
inline constexpr float kBackOvershoot = 1.70158f;

/// p = u^2 ((s + 1) u + s) + 1 with u = t - 1: overshoots to about 1.10 near t = 0.58, ends at 1.
float backOut(float t);

/// The in-out form of the back curve with s = 1.70158 * 1.525: backs off below 0 first, overshoots
/// past 1 after the middle.
float backInOut(float t);

}  // namespace engine::easing
