#pragma once
// Turns walkable boxes and carved footprints into a Detour navigation mesh (one tile).
// Internal to engine/nav: NavWorld gathers the boxes from the scene and owns the result; the
// navigation baker (tools/navbake) keeps the packed tile in a file.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavTileData.h"

namespace hl {

class NavSurface;

// A box in world space. corners[i] has x from bit 0, y from bit 1 and z from bit 2 of i
// (0 = the box's low side, 1 = its high side, in the box's own frame).
struct NavBox {
    std::array<Vec3, 8> corners;
    bool plane = false;  // a ground of no thickness: only its top face counts
};

// Bump whenever a change to the builder (or to the settings it derives) gives a different mesh
// from the same scene: every baked mesh made before then is stale.
inline constexpr std::uint32_t kNavBuilderVersion = 1;

struct NavTileBuildResult {
    std::vector<unsigned char> tile;  // Detour's packed tile (dtCreateNavMeshData); empty on failure
    std::string error;                // why there is no tile; empty on success
    int polygonCount = 0;
};

struct NavMeshBuildResult {
    NavMeshPtr mesh;    // null on failure
    std::string error;  // why there is no mesh; empty on success
    int polygonCount = 0;
};

// The packed tile alone: what a baked mesh file keeps.
NavTileBuildResult BuildNavTile(const NavSurface& surface, const std::vector<NavBox>& grounds,
                                const std::vector<NavBox>& carves);
// BuildNavTile, then LoadNavTile.
NavMeshBuildResult BuildNavMesh(const NavSurface& surface, const std::vector<NavBox>& grounds,
                                const std::vector<NavBox>& carves);

}  // namespace hl
