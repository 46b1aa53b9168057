/*
 * Gathers the scene's inputs, builds one tile from them and wraps it with the hash of those same
 * inputs, so a later hash can be compared with it. The first failing step's error ends the bake.
 */
#include "engine/nav/NavBake.h"

#include "engine/nav/NavInputs.h"
#include "engine/nav/NavMeshFile.h"

namespace hl {

NavBakeResult BakeNavMesh(const Scene& scene) {
    NavBakeResult result;
    NavInputs inputs = GatherNavInputs(scene);
    if (!inputs.surface) {
        result.error = inputs.error;
        return result;
    }
    NavTileBuildResult built = BuildNavTile(*inputs.surface, inputs.grounds, inputs.carves);
    if (!built.error.empty()) {
        result.error = built.error;
        return result;
    }
    result.file = EncodeNavMeshFile(HashNavInputs(inputs), built.polygonCount, built.tile);
    result.polygonCount = built.polygonCount;
    return result;
}

}  // namespace hl
