#include "engine/physics/RayShapes.h"

#include <cmath>
#include <limits>

namespace hl {
namespace {
constexpr float kParallel = 1e-8f;

float SegmentParameter(const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    if (len2 <= 0.0f) return 0.0f;
    float s = glm::dot(p - a, ab) / len2;
    return s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
}
}  // namespace

std::optional<RayContact> RaySphere(const Ray& ray, const Vec3& center, float radius) {
    if (!(radius > 0.0f)) return std::nullopt;
    Vec3 oc = ray.origin - center;
    float c = glm::dot(oc, oc) - radius * radius;
    if (c <= 0.0f) return std::nullopt;  // starts inside
    float b = glm::dot(oc, ray.direction);
    if (b >= 0.0f) return std::nullopt;  // outside and heading away
    float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    float t = -b - std::sqrt(disc);
    Vec3 hit = ray.GetPoint(t);
    return RayContact{t, (hit - center) / radius};
}

std::optional<RayContact> RayCapsule(const Ray& ray, const Vec3& a, const Vec3& b, float radius) {
    if (!(radius > 0.0f)) return std::nullopt;
    Vec3 closest = a + (b - a) * SegmentParameter(ray.origin, a, b);
    if (glm::dot(ray.origin - closest, ray.origin - closest) <= radius * radius) return std::nullopt;

    // Outside every part, so the first entry into the whole is the nearest entry into a part: the
    // side of the cylinder between the end points, or one of the two end balls.
    std::optional<RayContact> best = RaySphere(ray, a, radius);
    auto consider = [&best](std::optional<RayContact> c) {
        if (c && (!best || c->distance < best->distance)) best = c;
    };
    consider(RaySphere(ray, b, radius));

    Vec3 ba = b - a, oa = ray.origin - a;
    float baba = glm::dot(ba, ba);
    if (baba > 0.0f) {
        float bard = glm::dot(ba, ray.direction);
        float baoa = glm::dot(ba, oa);
        float rdoa = glm::dot(ray.direction, oa);
        float oaoa = glm::dot(oa, oa);
        float qa = baba - bard * bard;  // zero when the ray runs along the axis: only the ends count
        if (qa > kParallel * baba) {
            float qb = baba * rdoa - baoa * bard;
            float qc = baba * oaoa - baoa * baoa - radius * radius * baba;
            float disc = qb * qb - qa * qc;
            if (disc >= 0.0f) {
                float t = (-qb - std::sqrt(disc)) / qa;
                float along = baoa + t * bard;
                if (t >= 0.0f && along > 0.0f && along < baba) {
                    Vec3 hit = ray.GetPoint(t);
                    Vec3 axisPoint = a + ba * (along / baba);
                    consider(RayContact{t, (hit - axisPoint) / radius});
                }
            }
        }
    }
    return best;
}

std::optional<RayContact> RayBox(const Ray& ray, const glm::mat4& localToWorld, const Vec3& localMin,
                                 const Vec3& localMax) {
    glm::mat3 linear(localToWorld);
    if (std::abs(glm::determinant(linear)) < 1e-12f) return std::nullopt;  // flattened to nothing
    glm::mat4 toLocal = glm::inverse(localToWorld);
    // The direction is carried over unnormalised, so a parameter t names the same point in both
    // spaces and stays a world distance.
    Vec3 o = Vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    Vec3 d = Vec3(toLocal * glm::vec4(ray.direction, 0.0f));

    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < kParallel) {
            if (o[axis] < localMin[axis] || o[axis] > localMax[axis]) return std::nullopt;
            continue;
        }
        float t1 = (localMin[axis] - o[axis]) / d[axis];
        float t2 = (localMax[axis] - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            enterAxis = axis;
        }
        if (t2 < exit) exit = t2;
    }
    // enter <= 0: the origin is inside (or on the surface), or the box is behind it.
    if (enterAxis < 0 || enter > exit || enter <= 0.0f) return std::nullopt;

    Vec3 localNormal{0, 0, 0};
    localNormal[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
    // Normals go through the inverse transpose so a stretched box still gets faces' true normals.
    Vec3 normal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * localNormal);
    return RayContact{enter, normal};
}

}  // namespace hl
