#pragma once
// Turns walkable boxes and carved footprints into a Detour navigation mesh (one tile).
// Internal to engine/nav: NavWorld gathers the boxes from the scene and owns the result.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class dtNavMesh;

namespace hl {

class NavSurface;

// A box in world space. corners[i] has x from bit 0, y from bit 1 and z from bit 2 of i
// (0 = the box's low side, 1 = its high side, in the box's own frame).
struct NavBox {
    std::array<Vec3, 8> corners;
    bool plane = false;  // a ground of no thickness: only its top face counts
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

struct NavMeshBuildResult {
    NavMeshPtr mesh;     // null on failure
    std::string error;   // why there is no mesh; empty on success
    int polygonCount = 0;
};

NavMeshBuildResult BuildNavMesh(const NavSurface& surface, const std::vector<NavBox>& grounds,
                                const std::vector<NavBox>& carves);

}  // namespace hl
