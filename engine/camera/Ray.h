#pragma once
// A half-line in world space: everything at origin + direction * d for d >= 0. The direction is a
// unit vector; distances along it are world units.
#include "engine/core/Math.h"

namespace hl {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace hl
