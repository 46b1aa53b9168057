#pragma once
// Ray against plain shapes in world space. Each answers the first point where the ray enters the
// shape, or none when it misses, when the shape lies behind the origin, or when the origin is
// inside (on the surface counts as inside). The ray's direction must be a unit vector; distances
// are then world units.
#include <optional>

#include "engine/camera/Ray.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace hl {

std::optional<RayContact> RaySphere(const Ray& ray, const Vec3& center, float radius);
// The segment from a to b swept by a ball of the radius (a == b gives a ball).
std::optional<RayContact> RayCapsule(const Ray& ray, const Vec3& a, const Vec3& b, float radius);
// A box given by its local-to-world matrix (which may rotate and scale it) and its local bounds.
std::optional<RayContact> RayBox(const Ray& ray, const glm::mat4& localToWorld, const Vec3& localMin,
                                 const Vec3& localMax);

}  // namespace hl
