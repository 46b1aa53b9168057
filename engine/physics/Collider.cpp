/*
 * Each ray test derives its shape afresh from the fields and the object's current transform, so no
 * world-space copy can go stale. Boxes are passed on as local corners plus a matrix; spheres and
 * capsules are scaled into world space first.
 */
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
float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }
}  // namespace

Vec3 Collider::WorldCenter() const { return transform().TransformPoint(center); }

void Collider::OnEnabled() {
    if (auto* world = scene().GetService<PhysicsWorld>()) world->Add(*this);
}

void Collider::OnDisabled() {
    if (auto* world = scene().GetService<PhysicsWorld>()) world->Remove(*this);
}

std::optional<RayContact> BoxCollider::IntersectRay(const Ray& ray) const {
    // The absolute value keeps the lower corner below the upper one for a negative size: -2 gives
    // a half extent of 1.
    Vec3 half = glm::abs(size) * 0.5f;
    return RayBox(ray, transform().LocalToWorld(), center - half, center + half);
}

std::optional<RayContact> SphereCollider::IntersectRay(const Ray& ray) const {
    Vec3 s = transform().LossyScale();
    return RaySphere(ray, WorldCenter(), radius * std::max(std::abs(s.z), MaxAbs(s.x, s.y)));
}

std::optional<RayContact> CapsuleCollider::IntersectRay(const Ray& ray) const {
    int axis = std::clamp(direction, 0, 2);
    Vec3 s = transform().LossyScale();
    float radial = MaxAbs(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = radius * radial;
    float length = std::max(height * std::abs(s[axis]), 2.0f * r);
    Vec3 localAxis{0, 0, 0};
    localAxis[axis] = 1.0f;
    Vec3 worldAxis = glm::normalize(transform().Rotation() * localAxis);
    Vec3 c = WorldCenter();
    // Centre to end-ball centre: height 2, radius 0.5 at unit scale give 0.5. The minimum length
    // keeps this from going negative; height 0.5 gives 0.
    float half = length * 0.5f - r;
    return RayCapsule(ray, c - worldAxis * half, c + worldAxis * half, r);
}

}  // namespace hl
