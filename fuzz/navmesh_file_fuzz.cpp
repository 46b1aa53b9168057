// A baked navigation mesh file on any bytes: it loads or is refused with a reason, never crashes.
// The input is tried twice: as a whole file (header, sizes, hashes), and as a bare Detour tile, so
// that the fuzzer reaches the tile's own checks without having to forge the file's hash. A tile
// that passes is walked by Detour's queries, which must stay inside it.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <memory>
#include <span>
#include <string>

#include "engine/nav/NavMeshFile.h"
#include "engine/nav/NavTileData.h"
#include "fuzz/FuzzCheck.h"

namespace {

struct FreeQuery {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

void WalkTile(std::span<const unsigned char> tile) {
    std::string error;
    hl::NavMeshPtr mesh = hl::LoadNavTile(tile, error);
    if (!mesh) {
        if (error.empty()) hl::fuzz::Fail("a refused tile gave no reason");
        return;
    }
    std::unique_ptr<dtNavMeshQuery, FreeQuery> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), 256))) return;
    const dtMeshHeader& h = *static_cast<const dtNavMesh&>(*mesh).getTile(0)->header;
    dtQueryFilter filter;
    const float half[3] = {h.bmax[0] - h.bmin[0], h.bmax[1] - h.bmin[1] + 1, h.bmax[2] - h.bmin[2]};
    const float a[3] = {h.bmin[0], h.bmin[1], h.bmin[2]};
    const float b[3] = {h.bmax[0], h.bmax[1], h.bmax[2]};
    dtPolyRef from = 0, to = 0;
    float onA[3], onB[3];
    query->findNearestPoly(a, half, &filter, &from, onA);
    query->findNearestPoly(b, half, &filter, &to, onB);
    if (!from || !to) return;
    dtPolyRef path[64];
    int count = 0;
    query->findPath(from, to, onA, onB, &filter, path, &count, 64);
    float corners[3 * 32];
    int cornerCount = 0;
    if (count > 0) query->findStraightPath(onA, onB, path, count, corners, nullptr, nullptr, &cornerCount, 32);
    float height = 0;
    query->getPolyHeight(from, onA, &height);
    float wall[3], hitNormal[3], distance = 0;
    query->findDistanceToWall(from, onA, 5.0f, &filter, &distance, wall, hitNormal);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hl::NavMeshFileContents file = hl::DecodeNavMeshFile(hl::fuzz::AsText(data, size));
    if (!file && file.problem.empty()) hl::fuzz::Fail("a refused file gave no reason");
    if (file) WalkTile(file.tile);
    WalkTile({data, size});
    return 0;
}
