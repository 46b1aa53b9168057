#pragma once
// MeshBuilder: turns a mesh definition into the vertex and index lists a renderer uploads.
//
// Flat shading, for the low-poly look: every face has vertices of its own carrying the face's
// normal, so no vertex is shared between faces. Triangles are index triples.
//
// Winding: a triangle's vertices run counter-clockwise on the screen when its face is seen from
// outside through the engine's camera (left-handed world, Y up, the camera's GL matrices), so the
// renderer keeps OpenGL's default front face. In coordinates: for a triangle (a, b, c) the
// outward normal is normalize(cross(c - a, b - a)), the opposite of the right-handed habit.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshData.h"

namespace hl {

// Twelve floats, in this order, for the renderer's vertex layout.
struct MeshVertex {
    Vec3 position;      // in the mesh's space (its object's local space), at rest
    Vec3 normal;        // unit length, the face's
    Color color;        // the part's
    float tint = 0.0f;  // 1 for a part marked "tint": the material's colour multiplies this vertex's
    float bone = 0.0f;  // the bone index as a float (0 = the root), into BuiltMesh::bones
};

// A bone as the renderer and the poser index it.
struct BuiltBone {
    std::string name;  // "" for the root
    int parent = -1;   // an index below this bone's own; -1 for the root only
    Vec3 pivot{0, 0, 0};
};

struct MeshBounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
};

struct BuiltMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;         // three per triangle
    MeshBounds bounds;                          // of every vertex position, at rest
    std::vector<BuiltBone> bones{BuiltBone{}};  // [0] is the root; more than one: a posable figure
};

// The outward normal of a triangle under the winding above (not normalised; zero when degenerate).
inline Vec3 TriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c) { return glm::cross(c - a, b - a); }

// Appends one part to `mesh` (bounds included), its vertices riding bone `bone` (an index into
// `mesh.bones`). The part must have passed the mesh data checks.
void AppendPart(const MeshPart& part, BuiltMesh& mesh, int bone = 0);
// Every bone and every part of the definition, in order.
BuiltMesh BuildMesh(const MeshDefinition& definition);

}  // namespace hl
