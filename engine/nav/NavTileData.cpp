#include "engine/nav/NavTileData.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace hl {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

// Far above any tile the builder can make (its grid stops at 4096 cells a side), far below where
// the sizes below could overflow.
constexpr std::int64_t kMostElements = 1 << 24;
// Farther than any camp from the origin, near enough that squared distances between points of the
// tile stay far below the float range (Detour's nearest-edge search finds nothing beyond it).
constexpr float kFarthest = 1e6f;

std::int64_t Align4(std::int64_t n) { return (n + 3) & ~std::int64_t{3}; }
// Bytes of `count` items of `unit` bytes, in signed arithmetic: a negative count stays negative.
std::int64_t Bytes(std::size_t unit, int count) { return static_cast<std::int64_t>(unit) * count; }

bool Finite(const float* f, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i)
        if (!std::isfinite(f[i]) || std::fabs(f[i]) > kFarthest) return false;
    return true;
}

// Every point within the tile's bounds, give or take their own size.
bool Inside(const float* points, std::int64_t count, const dtMeshHeader& h) {
    for (std::int64_t i = 0; i < count; ++i)
        for (int a = 0; a < 3; ++a) {
            // Bounds from 0 to 10 give a slack of 11, so values from -11 to 21 pass. The test
            // below is a negated range so that a NaN would fail it too.
            const float slack = h.bmax[a] - h.bmin[a] + 1.0f;
            const float v = points[3 * i + a];
            if (!(v >= h.bmin[a] - slack && v <= h.bmax[a] + slack)) return false;
        }
    return true;
}

std::string Of(const char* what, std::int64_t index, const char* names, std::int64_t value, std::int64_t count) {
    return std::string(what) + " " + std::to_string(index) + " names " + names + " " + std::to_string(value) +
           " of " + std::to_string(count);
}

// `data` is aligned as malloc aligns, so the arrays can be read in place.
std::string CheckAligned(const unsigned char* data, std::int64_t size) {
    const std::int64_t headerSize = Align4(sizeof(dtMeshHeader));
    if (size < headerSize) return "the tile is " + std::to_string(size) + " bytes, shorter than its header";
    const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
    if (h->magic != DT_NAVMESH_MAGIC) return "the tile does not start with Detour's mark";
    if (h->version != DT_NAVMESH_VERSION)
        return "the tile is Detour format " + std::to_string(h->version) + ", not " + std::to_string(DT_NAVMESH_VERSION);
    if (h->x != 0 || h->y != 0 || h->layer != 0) return "the tile is not the first of its mesh";
    struct Count {
        const char* name;
        int value;
        std::int64_t low, high;
    };
    const Count counts[] = {
        {"polygon", h->polyCount, 1, 0xffff},  // neighbours are kept as 16-bit indices
        {"vertex", h->vertCount, 3, 0xffff},
        {"link", h->maxLinkCount, 1, kMostElements},
        {"detail mesh", h->detailMeshCount, h->polyCount, h->polyCount},
        {"detail vertex", h->detailVertCount, 0, kMostElements},
        {"detail triangle", h->detailTriCount, 0, kMostElements},
        {"bounding volume", h->bvNodeCount, 0, kMostElements},
        {"off-mesh link", h->offMeshConCount, 0, 0},
        {"first off-mesh polygon", h->offMeshBase, h->polyCount, h->polyCount},
    };
    for (const Count& c : counts)
        if (c.value < c.low || c.value > c.high)
            return std::string("the tile's ") + c.name + " count " + std::to_string(c.value) + " is out of range";
    const float headerFloats[] = {h->walkableHeight, h->walkableRadius, h->walkableClimb, h->bmin[0], h->bmin[1],
                                  h->bmin[2], h->bmax[0], h->bmax[1], h->bmax[2], h->bvQuantFactor};
    if (!Finite(headerFloats, std::size(headerFloats)) || h->bvQuantFactor <= 0 || h->bmin[0] > h->bmax[0] ||
        h->bmin[1] > h->bmax[1] || h->bmin[2] > h->bmax[2])
        return "the tile's bounds or agent sizes are not numbers Detour can use";

    // Detour's own layout of the arrays after the header (dtNavMesh::addTile).
    const std::int64_t vertsSize = Align4(Bytes(sizeof(float) * 3, h->vertCount));
    const std::int64_t polysSize = Align4(Bytes(sizeof(dtPoly), h->polyCount));
    const std::int64_t linksSize = Align4(Bytes(sizeof(dtLink), h->maxLinkCount));
    const std::int64_t detailMeshesSize = Align4(Bytes(sizeof(dtPolyDetail), h->detailMeshCount));
    const std::int64_t detailVertsSize = Align4(Bytes(sizeof(float) * 3, h->detailVertCount));
    const std::int64_t detailTrisSize = Align4(4 * std::int64_t{h->detailTriCount});
    const std::int64_t bvSize = Align4(Bytes(sizeof(dtBVNode), h->bvNodeCount));
    const std::int64_t expected =
        headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize + detailTrisSize + bvSize;
    if (expected != size)
        return "the tile is " + std::to_string(size) + " bytes where its counts make " + std::to_string(expected);

    const unsigned char* at = data + headerSize;
    const auto* verts = reinterpret_cast<const float*>(at);
    at += vertsSize;
    const auto* polys = reinterpret_cast<const dtPoly*>(at);
    at += polysSize + linksSize;
    const auto* details = reinterpret_cast<const dtPolyDetail*>(at);
    at += detailMeshesSize;
    const auto* detailVerts = reinterpret_cast<const float*>(at);
    at += detailVertsSize;
    const unsigned char* detailTris = at;
    at += detailTrisSize;
    const auto* bv = reinterpret_cast<const dtBVNode*>(at);

    if (!Finite(verts, 3 * std::int64_t{h->vertCount}) || !Finite(detailVerts, 3 * std::int64_t{h->detailVertCount}))
        return "the tile has a vertex that is not a number";
    if (!Inside(verts, h->vertCount, *h) || !Inside(detailVerts, h->detailVertCount, *h))
        return "the tile has a vertex far outside its bounds";
    for (int p = 0; p < h->polyCount; ++p) {
        const dtPoly& poly = polys[p];
        if (poly.getType() != DT_POLYTYPE_GROUND) return "polygon " + std::to_string(p) + " is not ground";
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
            return "polygon " + std::to_string(p) + " has " + std::to_string(poly.vertCount) + " corners";
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= h->vertCount) return Of("polygon", p, "vertex", poly.verts[j], h->vertCount);
            const unsigned short nei = poly.neis[j];
            if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 >= h->polyCount)
                return Of("polygon", p, "neighbour", nei - 1, h->polyCount);
        }
        const dtPolyDetail& d = details[p];
        if (std::int64_t{d.vertBase} + d.vertCount > h->detailVertCount ||
            std::int64_t{d.triBase} + d.triCount > h->detailTriCount)
            return "the detail mesh of polygon " + std::to_string(p) + " reaches past the detail arrays";
        // Detour's nearest point on a polygon takes an edge of its detail triangles marked as the
        // polygon's border, and has none to take without one.
        bool border = false;
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = detailTris + 4 * (std::int64_t{d.triBase} + t);
            for (int k = 0; k < 3; ++k) {
                if (tri[k] >= poly.vertCount + d.vertCount)
                    return Of("the detail mesh of polygon", p, "corner", tri[k], poly.vertCount + d.vertCount);
                border = border || (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY);
            }
        }
        if (!border) return "the detail mesh of polygon " + std::to_string(p) + " has no border edge";
    }
    for (int n = 0; n < h->bvNodeCount; ++n) {
        if (bv[n].i >= h->polyCount) return Of("bounding volume", n, "polygon", bv[n].i, h->polyCount);
        // An inner node holds the negated count of nodes to skip past its subtree. Detour jumps by
        // it unchecked, and the negation of the least int is itself: a jump backwards, walking
        // memory before the tree for ever.
        const std::int64_t skip = -std::int64_t{bv[n].i};
        if (bv[n].i < 0 && n + skip > h->bvNodeCount)
            return "bounding volume " + std::to_string(n) + " skips " + std::to_string(skip) + " nodes, past the last of " +
                   std::to_string(h->bvNodeCount);
    }
    return {};
}

}  // namespace

std::string CheckNavTile(std::span<const unsigned char> tile) {
    // Copied into words, so that the arrays are aligned whatever the caller's bytes are.
    std::vector<std::uint32_t> aligned((tile.size() + 3) / 4);
    if (!tile.empty()) std::memcpy(aligned.data(), tile.data(), tile.size());
    // The true byte count is passed on, so 5 bytes held in two words are still judged as 5.
    return CheckAligned(reinterpret_cast<const unsigned char*>(aligned.data()), static_cast<std::int64_t>(tile.size()));
}

NavMeshPtr LoadNavTile(std::span<const unsigned char> tile, std::string& error) {
    // Detour takes the size as an int, so a larger one must be turned away before the cast.
    if (tile.size() > static_cast<std::size_t>(INT32_MAX)) {
        error = "the tile is too large";
        return nullptr;
    }
    const int size = static_cast<int>(tile.size());
    // The mesh frees the tile as Detour allocated it.
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.empty() ? 1 : tile.size(), DT_ALLOC_PERM));
    // At least one byte is requested above, so null means a lack of memory, and an empty tile goes
    // on to be refused by the check.
    if (!data) {
        error = "out of memory for the navigation mesh";
        return nullptr;
    }
    if (!tile.empty()) std::memcpy(data, tile.data(), tile.size());
    // Run on the copy, so the bytes examined are the ones Detour reads. This also clears an error
    // left in the string by an earlier call.
    error = CheckAligned(data, size);
    NavMeshPtr mesh;
    if (error.empty()) {
        mesh.reset(dtAllocNavMesh());
        if (!mesh) error = "out of memory for the navigation mesh";
    }
    // DT_TILE_FREE_DATA hands the bytes to the mesh when init succeeds. A refused tile still
    // belongs to this function, so the mesh is dropped first and the bytes are freed below.
    if (mesh && dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        mesh.reset();
        error = "Detour refused the tile";
    }
    if (!mesh) dtFree(data);
    return mesh;
}

}  // namespace hl
