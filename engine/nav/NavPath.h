#pragma once
// A path on the navigation mesh, as answered by NavWorld::CalculatePath and NavAgent.
#include <vector>

#include "engine/core/Math.h"

namespace hl {

enum class NavPathStatus {
    Complete,  // the path reaches the mesh point at the target
    Partial,   // the target lies on the mesh but cannot be reached; the path ends as close as it gets
    Invalid,   // no path: no mesh, or the start or the target is not near the mesh
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    // The turning points from start to end, both included; empty when Invalid. World units.
    std::vector<Vec3> corners;

    // Length along the corners, world units.
    float Length() const;
};

}  // namespace hl
