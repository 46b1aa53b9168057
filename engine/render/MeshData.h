#pragma once
// Mesh data: the procedural meshes that MeshRenderer and SkinnedMesh name, as designers write them
// in data/meshes/*.json. A file is one MeshFamily asset holding several meshes (the trees, the
// tools, every level of the buildings...); a mesh is a list of parts, each one primitive shape with
// its own transform and colour, so a tree is edited without touching code.
//
// Every primitive is modelled in a unit box centred on the part's origin (-0.5..0.5 on each axis),
// then scaled, rotated (Euler degrees, roll Z, pitch X, yaw Y, as Transform does) and moved to
// `position`. Units are world units; the mesh's origin is its object's origin (the ground point
// of a building or a tree).
//
// Reading checks everything the builder relies on, so a MeshFamily that loaded always builds:
// counts in range, scale components not zero, an extrusion outline a simple polygon, bone names
// that exist and parents listed before their children.
//
// Figures (survivors, beasts) are rigid-part rigs: a mesh may list bones, each turning about its
// pivot and carrying its parent's motion, and every part rides one bone (the mesh's root when it
// names none). The renderer moves a part's vertices by its bone's matrix (see FigurePose.h).
// A part marked `tint` takes the material's colour on top of its own (a survivor's jacket takes
// the look's colour); an unmarked part's colour is final, and only the material's alpha and
// texture reach it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Math.h"

namespace hl {

enum class MeshShape : std::int32_t {
    Box,        // the unit cube
    Cylinder,   // radius 0.5 around y, `segments` sides, capped
    Cone,       // base of radius 0.5 at y = -0.5, apex at y = 0.5, `segments` sides
    Sphere,     // radius 0.5, `rings` bands from pole to pole, `segments` around
    Extrusion,  // `outline` (x, z points) from y = -height/2 to y = +height/2
};

// Bounds on the counts a part may give: far above a low-poly look, low enough that a typo cannot
// make a mesh of millions of triangles.
inline constexpr int kMinMeshSegments = 3;
inline constexpr int kMaxMeshSegments = 64;
inline constexpr int kMinMeshRings = 2;
inline constexpr int kMaxMeshRings = 32;
inline constexpr int kMaxOutlinePoints = 64;
inline constexpr std::size_t kMaxMeshParts = 256;
// No coordinate of a part (position, scale, height, outline point) beyond this many world units.
inline constexpr float kMaxMeshExtent = 10000.0f;
// Bones of a mesh, its implicit root (index 0) included: the size of the renderer's bone array.
inline constexpr std::size_t kMaxMeshBones = 16;

struct MeshPart {
    MeshShape shape = MeshShape::Box;
    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};  // Euler degrees
    Vec3 scale{1, 1, 1};
    Color color{1, 1, 1, 1};
    int segments = 8;           // cylinder, cone, sphere
    int rings = 4;              // sphere
    std::vector<Vec2> outline;  // extrusion: (x, z) points in order, either direction
    float height = 1.0f;        // extrusion
    std::string bone;           // the bone it rides; empty: the mesh's root
    bool tint = false;          // takes the material's colour on top of its own

    template <class V>
    void Fields(V& v) {
        v("shape", shape);
        v("position", position);
        v("rotation", rotation);
        v("scale", scale);
        v("color", color);
        v("segments", segments, CountLimit{kMaxMeshSegments});
        v("rings", rings, CountLimit{kMaxMeshRings});
        v("outline", outline);
        v("height", height);
        v("bone", bone);
        v("tint", tint);
    }
};

// A joint of a figure: its parts turn about `pivot` (mesh space, at rest) and follow the parent.
struct MeshBone {
    std::string name;
    std::string parent;  // an earlier bone of the list; empty: the root
    Vec3 pivot{0, 0, 0};

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("parent", parent);
        v("pivot", pivot);
    }
};

struct MeshDefinition {
    std::string name;
    std::vector<MeshBone> bones;  // without the root; at most kMaxMeshBones - 1
    std::vector<MeshPart> parts;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("bones", bones);
        v("parts", parts);
    }
};

// One file of data/meshes: kind "MeshFamily".
class MeshFamily : public DataAsset {
public:
    std::vector<MeshDefinition> meshes;

    template <class V>
    void Fields(V& v) {
        v("meshes", meshes);
    }
};

// "box", "cylinder", "cone", "sphere", "extrusion".
const char* MeshShapeName(MeshShape shape);

// The index a vertex carries for the bone `name`: 0 for "" (the root), 1 + its place in the list,
// or -1 when the mesh has no such bone.
int MeshBoneIndex(const MeshDefinition& definition, std::string_view name);

template <>
struct FieldCodec<MeshShape> {
    static void Read(const Json& v, MeshShape& out, ReadContext& ctx);
    static Json Write(MeshShape v, WriteContext&) { return MeshShapeName(v); }
};

// Reads the part's fields, then checks what the builder needs (failing at the member at fault).
template <>
struct FieldCodec<MeshPart> {
    static void Read(const Json& v, MeshPart& out, ReadContext& ctx);
    static Json Write(const MeshPart& v, WriteContext& ctx) { return WriteFields(v, ctx); }
};

// A mesh needs a name and at least one part; its bones need distinct names, parents listed before
// them, and every part's bone must be one of them.
template <>
struct FieldCodec<MeshDefinition> {
    static void Read(const Json& v, MeshDefinition& out, ReadContext& ctx);
    static Json Write(const MeshDefinition& v, WriteContext& ctx) { return WriteFields(v, ctx); }
};

}  // namespace hl
