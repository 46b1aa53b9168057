#pragma once
// Baking a scene's navigation mesh: what the build does once (tools/navbake) so that a start
// loads the mesh instead of voxelising the camp. The scene must be loaded as the game loads it,
// so the boxes are where they will be when NavWorld looks for a baked file that fits.
#include <string>

namespace hl {

class Scene;

struct NavBakeResult {
    std::string file;   // the bytes of the baked mesh file (NavMeshFile.h); empty on failure
    std::string error;  // why nothing was baked
    int polygonCount = 0;
    explicit operator bool() const { return error.empty(); }
};

NavBakeResult BakeNavMesh(const Scene& scene);

}  // namespace hl
