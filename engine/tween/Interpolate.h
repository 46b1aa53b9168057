#pragma once
// How each kind of tweened value goes from a to b at progress p. Progress 0 and 1 give a and b
// exactly (no rounding drift at the ends); p comes from an easing curve and stays in [0, 1].
#include <cmath>

#include "engine/core/Math.h"

namespace hl {

inline float Mix(float a, float b, float p) { return p <= 0.0f ? a : p >= 1.0f ? b
                                                                               : a + (b - a) * p; }

inline Vec3 Mix(const Vec3& a, const Vec3& b, float p) { return p <= 0.0f ? a : p >= 1.0f ? b
                                                                                          : a + (b - a) * p; }

inline Color Mix(const Color& a, const Color& b, float p) {
    return {Mix(a.r, b.r, p), Mix(a.g, b.g, p), Mix(a.b, b.b, p), Mix(a.a, b.a, p)};
}

// Rotations take the shorter way round (slerp flips to the nearer of q and -q).
inline Quat Mix(const Quat& a, const Quat& b, float p) {
    return p <= 0.0f ? a : p >= 1.0f ? b
                                     : glm::normalize(glm::slerp(a, b, p));
}

// Counters show whole numbers: the exact value is rounded to the nearest integer (halves away
// from zero), so 0 -> 100 reads 50 at half time and the end number is reached exactly.
inline int Mix(int a, int b, float p) {
    if (p <= 0.0f) return a;
    if (p >= 1.0f) return b;
    return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * p));
}

}  // namespace hl
