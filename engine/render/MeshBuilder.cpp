#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Outline.h"

namespace hl {

namespace {

// A face in the part's unit space, its points listed counter-clockwise in the usual right-handed
// sense seen from outside (so Newell's normal points out). `triangles` index into `points` in the
// same turn; empty means a fan from the first point, which suits every convex face.
struct Face {
    std::vector<Vec3> points;
    std::vector<std::uint32_t> triangles;
};

struct PartPlacement {
    glm::mat4 matrix;
    bool mirrored;  // an odd number of negative scales turns every face inside out
    Color color;
    float tint;
    float bone;
};

Vec3 NewellNormal(const std::vector<Vec3>& p) {
    Vec3 n{0, 0, 0};
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec3& a = p[i];
        const Vec3& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

void Emit(const Face& face, const PartPlacement& at, BuiltMesh& mesh) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    std::vector<Vec3> placed;
    placed.reserve(face.points.size());
    for (const Vec3& p : face.points) placed.push_back(Vec3(at.matrix * Vec4(p, 1.0f)));
    Vec3 normal = NewellNormal(placed);
    if (at.mirrored) normal = -normal;
    const float length = glm::length(normal);
    normal = length > 0.0f ? normal / length : Vec3(0, 1, 0);  // a face squeezed to a line: any unit normal
    for (const Vec3& p : placed) mesh.vertices.push_back({p, normal, at.color, at.tint, at.bone});

    // The face's points turn the right-handed way from outside; the engine's screen wants the other
    // turn, unless a mirroring scale has already reversed it.
    auto triangle = [&](std::uint32_t i, std::uint32_t j, std::uint32_t k) {
        if (at.mirrored) mesh.indices.insert(mesh.indices.end(), {base + i, base + j, base + k});
        else mesh.indices.insert(mesh.indices.end(), {base + i, base + k, base + j});
    };
    if (face.triangles.empty()) {
        for (std::uint32_t t = 1; t + 1 < face.points.size(); ++t) triangle(0, t, t + 1);
    } else {
        for (std::size_t t = 0; t + 2 < face.triangles.size(); t += 3)
            triangle(face.triangles[t], face.triangles[t + 1], face.triangles[t + 2]);
    }
}

float Angle(int k, int segments) { return 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(segments); }
Vec3 RingPoint(float angle, float radius, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

void Box(const PartPlacement& at, BuiltMesh& mesh) {
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {1.0f, -1.0f}) {
            Vec3 u{0, 0, 0}, v{0, 0, 0}, c{0, 0, 0};
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            c[axis] = 0.5f * side;
            if (side < 0) std::swap(u, v);  // cross(u, v) must point out of this side
            Emit({{c - (u + v) * 0.5f, c + (u - v) * 0.5f, c + (u + v) * 0.5f, c + (v - u) * 0.5f}, {}}, at, mesh);
        }
}

// The disc of a cylinder or a cone at height y; facing up or down.
void Disc(int segments, float y, bool up, const PartPlacement& at, BuiltMesh& mesh) {
    Face disc;
    for (int k = 0; k < segments; ++k) disc.points.push_back(RingPoint(Angle(up ? segments - k : k, segments), 0.5f, y));
    Emit(disc, at, mesh);
}

void Cylinder(int segments, const PartPlacement& at, BuiltMesh& mesh) {
    for (int k = 0; k < segments; ++k) {
        float a0 = Angle(k, segments), a1 = Angle(k + 1, segments);
        Emit({{RingPoint(a0, 0.5f, -0.5f), RingPoint(a0, 0.5f, 0.5f), RingPoint(a1, 0.5f, 0.5f), RingPoint(a1, 0.5f, -0.5f)}, {}},
             at, mesh);
    }
    Disc(segments, 0.5f, true, at, mesh);
    Disc(segments, -0.5f, false, at, mesh);
}

void Cone(int segments, const PartPlacement& at, BuiltMesh& mesh) {
    const Vec3 apex{0, 0.5f, 0};
    for (int k = 0; k < segments; ++k)
        Emit({{RingPoint(Angle(k, segments), 0.5f, -0.5f), apex, RingPoint(Angle(k + 1, segments), 0.5f, -0.5f)}, {}}, at,
             mesh);
    Disc(segments, -0.5f, false, at, mesh);
}

void Sphere(int rings, int segments, const PartPlacement& at, BuiltMesh& mesh) {
    auto point = [&](int ring, int k) {
        float polar = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
        return RingPoint(Angle(k, segments), 0.5f * std::sin(polar), 0.5f * std::cos(polar));
    };
    const Vec3 north{0, 0.5f, 0}, south{0, -0.5f, 0};
    for (int ring = 0; ring < rings; ++ring)
        for (int k = 0; k < segments; ++k) {
            // Upper and lower edges of the band, as a cylinder's side runs bottom, top, top, bottom.
            if (ring == 0) Emit({{point(1, k), north, point(1, k + 1)}, {}}, at, mesh);
            else if (ring == rings - 1) Emit({{south, point(ring, k), point(ring, k + 1)}, {}}, at, mesh);
            else Emit({{point(ring + 1, k), point(ring, k), point(ring, k + 1), point(ring + 1, k + 1)}, {}}, at, mesh);
        }
}

void Extrusion(std::vector<Vec2> outline, float height, const PartPlacement& at, BuiltMesh& mesh) {
    // Turning from +x towards +z, as a cylinder's ring does; caps and sides follow from that.
    if (OutlineDoubleArea(outline) < 0) std::reverse(outline.begin(), outline.end());
    const float top = 0.5f * height, bottom = -0.5f * height;
    const std::size_t n = outline.size();
    auto at3 = [](const Vec2& p, float y) { return Vec3(p.x, y, p.y); };
    for (std::size_t k = 0; k < n; ++k) {
        const Vec2& a = outline[k];
        const Vec2& b = outline[(k + 1) % n];
        Emit({{at3(a, bottom), at3(a, top), at3(b, top), at3(b, bottom)}, {}}, at, mesh);
    }
    const std::vector<std::uint32_t> fill = TriangulateOutline(outline);
    // The bottom faces down in the outline's own turn; the top runs the other way round.
    Face down, up;
    for (std::size_t k = 0; k < n; ++k) {
        down.points.push_back(at3(outline[k], bottom));
        up.points.push_back(at3(outline[n - 1 - k], top));
    }
    down.triangles = fill;
    const auto last = static_cast<std::uint32_t>(n - 1);
    for (std::size_t t = 0; t + 2 < fill.size(); t += 3)
        up.triangles.insert(up.triangles.end(), {last - fill[t], last - fill[t + 2], last - fill[t + 1]});
    Emit(down, at, mesh);
    Emit(up, at, mesh);
}

}  // namespace

void AppendPart(const MeshPart& part, BuiltMesh& mesh, int bone) {
    glm::mat4 matrix = glm::translate(glm::mat4(1.0f), part.position) * glm::mat4_cast(QuatFromEuler(part.rotation)) *
                       glm::scale(glm::mat4(1.0f), part.scale);
    const PartPlacement at{matrix, part.scale.x * part.scale.y * part.scale.z < 0.0f, part.color,
                           part.tint ? 1.0f : 0.0f, static_cast<float>(bone)};
    const std::size_t first = mesh.vertices.size();
    switch (part.shape) {
        case MeshShape::Box: Box(at, mesh); break;
        case MeshShape::Cylinder: Cylinder(part.segments, at, mesh); break;
        case MeshShape::Cone: Cone(part.segments, at, mesh); break;
        case MeshShape::Sphere: Sphere(part.rings, part.segments, at, mesh); break;
        case MeshShape::Extrusion: Extrusion(part.outline, part.height, at, mesh); break;
    }
    for (std::size_t i = first; i < mesh.vertices.size(); ++i) {
        const Vec3& p = mesh.vertices[i].position;
        if (i == 0) mesh.bounds = {p, p};
        mesh.bounds.min = glm::min(mesh.bounds.min, p);
        mesh.bounds.max = glm::max(mesh.bounds.max, p);
    }
}

BuiltMesh BuildMesh(const MeshDefinition& definition) {
    BuiltMesh mesh;
    for (const MeshBone& bone : definition.bones)
        mesh.bones.push_back({bone.name, MeshBoneIndex(definition, bone.parent), bone.pivot});
    for (const MeshPart& part : definition.parts) AppendPart(part, mesh, std::max(0, MeshBoneIndex(definition, part.bone)));
    return mesh;
}

}  // namespace hl
