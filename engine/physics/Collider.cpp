#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayShapes.h"

namespace hl {
namespace {
// Scale of the matrix along local axis i.
float AxisScale(const glm::mat4& m, int i) { return glm::length(Vec3(m[i])); }
Vec3 Apply(const glm::mat4& m, const Vec3& local) { return Vec3(m * glm::vec4(local, 1.0f)); }

struct CapsuleShape {
    Vec3 a, b;
    float radius;
};

CapsuleShape WorldCapsule(const glm::mat4& m, const Vec3& center, float radius, float height, int direction) {
    int axis = std::clamp(direction, 0, 2);
    float r = radius * std::max(AxisScale(m, (axis + 1) % 3), AxisScale(m, (axis + 2) % 3));
    float along = AxisScale(m, axis);
    float length = std::max(height * along, 2.0f * r);
    Vec3 worldAxis = along > 0.0f ? Vec3(m[axis]) / along : Vec3(0, 0, 0);
    Vec3 c = Apply(m, center);
    float half = length * 0.5f - r;
    return {c - worldAxis * half, c + worldAxis * half, r};
}
}  // namespace

Vec3 Collider::WorldCenter() const { return transform().TransformPoint(center); }

std::optional<RayContact> Collider::IntersectRay(const Ray& ray) const {
    glm::mat4 m = transform().LocalToWorld();
    // A cheap ball around the shape turns away most rays before the exact test.
    Vec3 oc = ray.origin - Apply(m, center);
    float r = BoundingRadius(m);
    float along = glm::dot(oc, ray.direction);
    float dist2 = glm::dot(oc, oc);
    if (dist2 > r * r && (along > 0.0f || dist2 - along * along > r * r)) return std::nullopt;
    return Intersect(ray, m);
}

void Collider::OnEnabled() {
    if (auto* world = scene().GetService<PhysicsWorld>()) world->Add(*this);
}

void Collider::OnDisabled() {
    if (auto* world = scene().GetService<PhysicsWorld>()) world->Remove(*this);
}

std::optional<RayContact> BoxCollider::Intersect(const Ray& ray, const glm::mat4& m) const {
    Vec3 half = glm::abs(size) * 0.5f;
    return RayBox(ray, m, center - half, center + half);
}

float BoxCollider::BoundingRadius(const glm::mat4& m) const {
    Vec3 half = glm::abs(size) * 0.5f;
    return glm::length(Vec3(half.x * AxisScale(m, 0), half.y * AxisScale(m, 1), half.z * AxisScale(m, 2)));
}

std::optional<RayContact> SphereCollider::Intersect(const Ray& ray, const glm::mat4& m) const {
    return RaySphere(ray, Apply(m, center), BoundingRadius(m));
}

float SphereCollider::BoundingRadius(const glm::mat4& m) const {
    return radius * std::max({AxisScale(m, 0), AxisScale(m, 1), AxisScale(m, 2)});
}

std::optional<RayContact> CapsuleCollider::Intersect(const Ray& ray, const glm::mat4& m) const {
    CapsuleShape s = WorldCapsule(m, center, radius, height, direction);
    return RayCapsule(ray, s.a, s.b, s.radius);
}

float CapsuleCollider::BoundingRadius(const glm::mat4& m) const {
    CapsuleShape s = WorldCapsule(m, center, radius, height, direction);
    return glm::length(s.b - s.a) * 0.5f + s.radius;
}

}  // namespace hl
