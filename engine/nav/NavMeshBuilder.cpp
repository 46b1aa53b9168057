/*
 * Turns ground boxes and carved footprints into one packed Detour tile by running Recast's
 * pipeline from triangles to voxels, regions, outlines and polygons. BuildNavTile checks the
 * settings, collects every ground into one triangle soup, fits a voxel grid around it, then
 * narrows the walkable area before any polygon is made. Each stage consumes what the one before it
 * produced, so their order is fixed. A failure at any stage leaves a message in the result and no
 * tile, and the Recast objects are freed by their owners on every return. BuildNavMesh adds the
 * step of loading the packed tile as a live mesh.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/nav/NavSceneData.h"

namespace hl {

namespace {

// Polygons carry one flag so that query filters can tell walkable polygons from nothing.
constexpr unsigned short kWalkableFlag = 1;
// Detour's own limit for a polygon; with more, dtCreateNavMeshData refuses the mesh.
constexpr int kVertsPerPoly = 6;
// One tile holds at most this many cells a side; beyond it the vertex indices of a single tile
// run out long before memory does.
constexpr int kMaxGridSide = 4096;

// Keeps the first error Recast reports, because later ones tend to be consequences of it;
// BuildNavTile appends it to the name of the failed step.
struct RecastLog : rcContext {
    std::string firstError;
    void doLog(const rcLogCategory category, const char* msg, const int /*len*/) override {
        if (category == RC_LOG_ERROR && firstError.empty()) firstError = msg;
    }
};

// Recast allocates through its own allocator, so its objects must go back through the matching
// rcFree function and not through delete.
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Flat arrays in the form Recast reads: three floats per vertex and three vertex indices per
// triangle. All grounds share them, so a box's corner numbers are offset by the vertex count
// before it was added.
struct TriangleSoup {
    std::vector<float> verts;
    std::vector<int> tris;
    float lowestTop = INFINITY;  // height of the lowest walking surface a ground offers
    int VertexCount() const { return static_cast<int>(verts.size() / 3); }
    int TriangleCount() const { return static_cast<int>(tris.size() / 3); }
};

// Adds the triangle so that its normal points along `outward` (Recast decides walkability from
// the normal, so an inward-facing top would be a wall).
void AddTriangle(TriangleSoup& soup, int base, const std::array<Vec3, 8>& c, int a, int b, int d,
                 const Vec3& outward) {
    Vec3 n = glm::cross(c[b] - c[a], c[d] - c[a]);
    // Exchanging two corners reverses the winding and with it the normal. The low and high faces
    // of an axis are listed in the same cycle, so one of the two needs this.
    if (glm::dot(n, outward) < 0) std::swap(b, d);
    soup.tris.insert(soup.tris.end(), {base + a, base + b, base + d});
}

// Adds the eight corners once and lets the faces share them: twelve triangles for a box, two for a
// plane.
void AddGround(TriangleSoup& soup, const NavBox& box) {
    const auto& c = box.corners;
    int base = soup.VertexCount();
    for (const Vec3& p : c) soup.verts.insert(soup.verts.end(), {p.x, p.y, p.z});
    // These are the corners with bit 1 set, the high y side in the box's own frame. A tilted box
    // counts by its lowest top corner.
    for (int i : {2, 3, 6, 7}) soup.lowestTop = std::min(soup.lowestTop, c[i].y);

    Vec3 centre{0, 0, 0};
    for (const Vec3& p : c) centre += p / 8.0f;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            // Axis 1, side 1 is the top face, the one a plane keeps.
            if (box.plane && !(axis == 1 && side == 1)) continue;
            // The face's corners in a cycle over the two other axes.
            int u = 1 << ((axis + 1) % 3), w = 1 << ((axis + 2) % 3), s = side ? (1 << axis) : 0;
            // For the top face, axis 1 and side 1 give u = 4, w = 1 and s = 2, so the cycle is 2,
            // 6, 7, 3. Neighbours in it differ in one bit, which makes the diagonal from q[0] to
            // q[2] split the face into two triangles that do not overlap.
            int q[4] = {s, s | u, s | u | w, s | w};
            Vec3 faceCentre = (c[q[0]] + c[q[1]] + c[q[2]] + c[q[3]]) / 4.0f;
            // A plane's top face centre coincides with the box centre, so their difference would
            // give no usable direction.
            Vec3 outward = box.plane ? kUp : faceCentre - centre;
            AddTriangle(soup, base, c, q[0], q[1], q[2], outward);
            AddTriangle(soup, base, c, q[0], q[2], q[3], outward);
        }
    }
}

// The footprint of a box seen from above: the convex hull of its corners on the ground plane.
std::vector<float> Footprint(const NavBox& box) {
    // From here on a Vec2's y holds the world z.
    std::vector<Vec2> pts;
    for (const Vec3& p : box.corners) pts.push_back({p.x, p.z});
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive for a left turn from o through a to b. Popping at zero as well removes points on a
    // straight edge and duplicates; an upright box has both, since its low and high corners fall
    // on the same spots.
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec2> hull(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second pass walks back along the other side of the hull. `lower` keeps it from popping
    // points of the first pass, whose last point is where it starts.
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second pass ends on the starting point again, so the repeat is dropped. An upright box
    // leaves 4 points (12 floats); one with no width leaves 2 (6 floats), which BuildNavTile
    // skips.
    hull.resize(k > 0 ? k - 1 : 0);
    std::vector<float> out;
    for (Vec2 p : hull) out.insert(out.end(), {p.x, 0.0f, p.y});
    return out;
}

// Returns a message for the first setting out of range, or an empty string when all are usable.
// The cell sizes must be above 0 because the voxel conversions divide by them.
std::string CheckSurface(const NavSurface& s) {
    struct Rule {
        const char* name;
        float value;
        bool ok;
        const char* need;
    };
    const Rule rules[] = {
        {"cellSize", s.cellSize, s.cellSize > 0, "above 0"},
        {"cellHeight", s.cellHeight, s.cellHeight > 0, "above 0"},
        {"agentHeight", s.agentHeight, s.agentHeight > 0, "above 0"},
        {"agentRadius", s.agentRadius, s.agentRadius >= 0, "0 or more"},
        {"agentMaxClimb", s.agentMaxClimb, s.agentMaxClimb >= 0, "0 or more"},
        {"agentMaxSlope", s.agentMaxSlope, s.agentMaxSlope >= 0 && s.agentMaxSlope < 90, "from 0 to below 90"},
        {"minRegionArea", s.minRegionArea, s.minRegionArea >= 0, "0 or more"},
        {"mergeRegionArea", s.mergeRegionArea, s.mergeRegionArea >= 0, "0 or more"},
        {"edgeMaxLength", s.edgeMaxLength, s.edgeMaxLength >= 0, "0 or more"},
        {"edgeMaxError", s.edgeMaxError, s.edgeMaxError >= 0, "0 or more"},
        {"detailSampleDistance", s.detailSampleDistance, s.detailSampleDistance >= 0, "0 or more"},
        {"detailSampleMaxError", s.detailSampleMaxError, s.detailSampleMaxError >= 0, "0 or more"},
    };
    for (const Rule& r : rules) {
        // NaN fails every comparison, but infinity passes "above 0", hence the separate finiteness
        // test.
        if (!r.ok || !std::isfinite(r.value)) {
            std::ostringstream msg;
            msg << "NavSurface." << r.name << " must be " << r.need << " (it is " << r.value << ")";
            return msg.str();
        }
    }
    return {};
}

// Recast puts a flat surface on top of the voxel it falls in, up to one cell height above the
// real ground. Survivors compare their height with targets at ground level, so the grid is
// shifted to put the lowest walking surface just above a cell boundary: it then comes out within
// a thousandth of a cell of where it was authored. Higher floors may still sit up to a cell (plus
// the detail error) off; the camp is flat ground, so that is where exactness counts.
float AlignedFloor(float lowestTop, float lowestVertex, float ch) {
    float floor = lowestTop - ch + 0.001f * ch;
    // Going down by whole cells keeps the alignment. With ch = 0.1, a top at 0 and a lowest vertex
    // at -0.5, the floor starts at -0.0999 and drops 5 cells to -0.5999; the top is then 5.999
    // cells up, rounds to 6 and comes out at 0.0001.
    if (floor > lowestVertex) floor -= std::ceil((floor - lowestVertex) / ch) * ch;
    return floor;
}

}  // namespace

NavTileBuildResult BuildNavTile(const NavSurface& s, const std::vector<NavBox>& grounds,
                                const std::vector<NavBox>& carves) {
    NavTileBuildResult result;
    if (std::string bad = CheckSurface(s); !bad.empty()) {
        result.error = bad;
        return result;
    }
    if (grounds.empty()) {
        result.error = "nothing walkable: the scene has no active NavGround";
        return result;
    }

    TriangleSoup soup;
    for (const NavBox& g : grounds) AddGround(soup, g);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent: clearance and radius up, climb down. With a cell height of
    // 0.1, a height of 1.95 needs 20 voxels and a climb of 0.45 allows 4.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError / cfg.cs;
    // Square units become a count of cells, so the divisor is a cell's area: 16 square units with
    // cells of 0.5 are 64 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = kVertsPerPoly;
    // Samples closer than a voxel add no detail, so such a spacing turns sampling off: with cells
    // of 0.2, 0.15 is below 0.18 and becomes 0.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f * cfg.cs ? 0.0f : s.detailSampleDistance;
    cfg.detailSampleMaxError = s.detailSampleMaxError;

    rcCalcBounds(soup.verts.data(), soup.VertexCount(), cfg.bmin, cfg.bmax);
    // A cell of margin keeps the outermost ground cells off the grid's edge.
    cfg.bmin[0] -= cfg.cs;
    cfg.bmin[2] -= cfg.cs;
    cfg.bmax[0] += cfg.cs;
    cfg.bmax[2] += cfg.cs;
    // Reads bmin[1] while it still holds the lowest vertex, so this has to follow rcCalcBounds,
    // and it must come before the grid is created from these bounds.
    cfg.bmin[1] = AlignedFloor(soup.lowestTop, cfg.bmin[1], cfg.ch);
    cfg.bmax[1] += s.agentHeight + cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Checked before anything is allocated for the grid. With cells of 0.2 the limit is about 819
    // units a side, margin included.
    if (cfg.width > kMaxGridSide || cfg.height > kMaxGridSide) {
        std::ostringstream msg;
        msg << "the walkable ground spans " << cfg.width << " x " << cfg.height << " cells, more than "
            << kMaxGridSide << " a side; raise NavSurface.cellSize";
        result.error = msg.str();
        return result;
    }

    RecastLog ctx;
    // Moves the result out, so its callers return at once and do not touch `result` again.
    auto failed = [&](const char* step) {
        result.error = std::string("building the navigation mesh failed at ") + step +
                       (ctx.firstError.empty() ? "" : ": " + ctx.firstError);
        return std::move(result);
    };

    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failed("the voxel grid");
    // rcMarkWalkableTriangles writes to the triangles that are flat enough and leaves the rest, so
    // all must start as not walkable.
    std::vector<unsigned char> areas(soup.TriangleCount(), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), soup.VertexCount(), soup.tris.data(),
                            soup.TriangleCount(), areas.data());
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), soup.VertexCount(), soup.tris.data(), areas.data(),
                              soup.TriangleCount(), *solid, cfg.walkableClimb))
        return failed("rasterising the ground");
    // This filter can make spans walkable again, such as a low kerb within climbing height, so it
    // runs before the two that take walkability away.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return failed("compacting the voxels");
    // Later steps read the compact form, so the voxels' memory is released before more is
    // allocated.
    solid.reset();

    // Footprints go before the erosion, so that the agent radius is kept clear around buildings
    // as well as along the ground's outer edge.
    for (const NavBox& carve : carves) {
        std::vector<float> outline = Footprint(carve);
        if (outline.size() < 9) continue;  // a footprint of no area cuts nothing
        // The cut spans the box's full height range, so a tilted box clears its whole footprint
        // between its lowest and highest corner.
        float hmin = INFINITY, hmax = -INFINITY;
        for (const Vec3& p : carve.corners) {
            hmin = std::min(hmin, p.y);
            hmax = std::max(hmax, p.y);
        }
        rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(outline.size() / 3), hmin, hmax, RC_NULL_AREA,
                             *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return failed("keeping the agent radius clear");
    if (!rcBuildDistanceField(&ctx, *chf)) return failed("the distance field");
    // The regions grow from the distance field built just before. The border size is 0 because a
    // lone tile has no neighbours to overlap with.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return failed("the regions");

    std::unique_ptr<rcContourSet, FreeContours> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return failed("the outlines");
    std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return failed("the polygons");
    // Recast counts an empty mesh as success, so it is caught here, where the message can point to
    // the scene data.
    if (pmesh->npolys == 0) {
        result.error =
            "nothing walkable: every NavGround is too steep, too small, too low under something "
            "or carved away by NavCarve footprints";
        return result;
    }
    // Detour stores vertex indices in 16 bits and refuses this many; testing first gives a message
    // that says what to change.
    if (pmesh->nverts >= 0xffff) {
        result.error = "the navigation mesh has too many vertices for one tile; raise NavSurface.cellSize";
        return result;
    }
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return failed("the detail surface");

    // Query filters match on flags, so a polygon left at 0 can never pass one. The flags must be
    // set before packing, which copies them into the tile.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    // The parameters point into pmesh and dmesh, so both must live until the tile is packed.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes the agent's measures in world units, unlike the voxel counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
    std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    // On success Detour hands over a buffer from its own allocator; it is copied into the result
    // and returned with dtFree.
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return failed("packing the mesh");
    result.tile.assign(data, data + dataSize);
    dtFree(data);
    result.polygonCount = pmesh->npolys;
    return result;
}

// The polygon count is filled in once the tile has loaded, so a failed load leaves it at 0, with
// the error text left to LoadNavTile.
NavMeshBuildResult BuildNavMesh(const NavSurface& surface, const std::vector<NavBox>& grounds,
                                const std::vector<NavBox>& carves) {
    NavMeshBuildResult result;
    NavTileBuildResult built = BuildNavTile(surface, grounds, carves);
    if (!built.error.empty()) {
        result.error = std::move(built.error);
        return result;
    }
    result.mesh = LoadNavTile(built.tile, result.error);
    if (result.mesh) result.polygonCount = built.polygonCount;
    return result;
}

}  // namespace hl
