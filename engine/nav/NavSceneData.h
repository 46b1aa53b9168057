#pragma once
// The scene data the navigation mesh is built from. These components do nothing at run time;
// NavWorld::Build reads them once when the scene has loaded.
//
//   NavSurface  the build parameters (one per scene)
//   NavGround   a walkable box or plane
//   NavCarve    a footprint cut out of the walkable area (a building), so paths go around it
//
// Lengths are world units and angles degrees, as a level designer thinks of them; the builder
// turns them into voxels. Only active, enabled components count.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hl {

class NavSurface : public Component {
public:
    float cellSize = 0.2f;               // horizontal voxel size; smaller is finer and slower to build
    float cellHeight = 0.1f;             // vertical voxel size
    float agentHeight = 2.0f;            // clearance an agent needs under a ceiling
    float agentRadius = 0.4f;            // the walkable area keeps this far from walls and footprints
    float agentMaxClimb = 0.4f;          // highest step an agent walks up or down
    float agentMaxSlope = 45.0f;         // steepest walkable slope, degrees
    float minRegionArea = 2.56f;         // walkable patches smaller than this (square units) are dropped
    float mergeRegionArea = 16.0f;       // patches smaller than this merge into a neighbour if they can
    float edgeMaxLength = 12.0f;         // longest border edge of a polygon; 0 means no limit
    float edgeMaxError = 0.26f;          // how far a simplified border may stray from the voxel outline
    float detailSampleDistance = 1.2f;   // spacing of height samples; 0 keeps only polygon corners
    float detailSampleMaxError = 0.05f;  // height error the detail surface may keep

    template <class V>
    void Fields(V& v) {
        v("cellSize", cellSize);
        v("cellHeight", cellHeight);
        v("agentHeight", agentHeight);
        v("agentRadius", agentRadius);
        v("agentMaxClimb", agentMaxClimb);
        v("agentMaxSlope", agentMaxSlope);
        v("minRegionArea", minRegionArea);
        v("mergeRegionArea", mergeRegionArea);
        v("edgeMaxLength", edgeMaxLength);
        v("edgeMaxError", edgeMaxError);
        v("detailSampleDistance", detailSampleDistance);
        v("detailSampleMaxError", detailSampleMaxError);
    }
};

// A walkable box on its object's transform (position, rotation and scale all apply). Its top
// face is level with the object and it reaches size.y below, so a ground object at y = 0 is
// walked on at y = 0. A size.y of 0 makes it a plane.
class NavGround : public Component {
public:
    Vec3 size{10.0f, 0.0f, 10.0f};

    template <class V>
    void Fields(V& v) {
        v("size", size);
    }
};

// A box centred on its object's transform; whatever walkable surface lies inside it is removed,
// together with a margin of the agent radius around it. Give it enough height to reach the
// ground it stands on.
class NavCarve : public Component {
public:
    Vec3 size{2.0f, 2.0f, 2.0f};

    template <class V>
    void Fields(V& v) {
        v("size", size);
    }
};

}  // namespace hl
