/*
 * Cubic back curves that run from 0 at t = 0 to 1 at t = 1.
 */
#include "engine/easing.h"

namespace engine::easing {

float backOut(float t) {
    const float s = kBackOvershoot;
    const float u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}

float backInOut(float t) {
    const float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1) {
        return 0.5f * (t * t * ((s + 1) * t - s));
    }
    // Shifts the second half to run from -1 to 0; both halves meet at 0.5.
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

}  // namespace engine::easing
