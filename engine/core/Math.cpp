/*
 * Converts between Euler degrees and quaternions, and turns or moves values towards a target by a
 * bounded step. Angles become radians only around the trigonometric calls. RotateTowards takes its
 * slerp fraction from AngleBetween.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace hl {
namespace {
constexpr float kPi = 3.14159265358979323846f;
float Deg(float rad) { return rad * 180.0f / kPi; }
float Rad(float deg) { return deg * kPi / 180.0f; }
float Wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to 360 itself, so values this close snap
    // to 0.
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
}
}  // namespace

Quat QuatFromEuler(const Vec3& degrees) {
    Quat qx = glm::angleAxis(Rad(degrees.x), kRight);
    Quat qy = glm::angleAxis(Rad(degrees.y), kUp);
    Quat qz = glm::angleAxis(Rad(degrees.z), kForward);
    // The rightmost factor acts first; EulerFromQuat's matrix entries depend on this order.
    return glm::normalize(qy * qx * qz);
}

Vec3 EulerFromQuat(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its entries.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sinX = -m[2][1];
    // Rounding can push the entry just past 1, where asin gives NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold the roll into the yaw
        // With cos(x) near 0, both atan2 calls above would get near-zero arguments.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(Deg(x)), Wrap360(Deg(y)), Wrap360(Deg(z))};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return IdentityQuat();
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {  // forward parallel to up: pick any right
        r = glm::cross(std::abs(f.y) < 0.999f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float AngleBetween(const Quat& a, const Quat& b) {
    // atan2 keeps precision for tiny angles where acos of a dot product would not.
    Quat rel = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    float s = glm::length(Vec3(rel.x, rel.y, rel.z));
    // q and -q are the same rotation; abs keeps the result within 180.
    return Deg(2.0f * std::atan2(s, std::abs(rel.w)));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = AngleBetween(from, to);
    if (angle <= 1e-5f || maxDegrees >= angle) return glm::normalize(to);
    if (maxDegrees <= 0) return from;
    // 90 degrees apart with a limit of 30 gives a fraction of 1/3.
    return glm::normalize(glm::slerp(from, to, maxDegrees / angle));
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance) {
    Vec3 d = to - from;
    float len = glm::length(d);
    // Returning `to` itself makes arrival exact and avoids dividing by zero.
    if (len <= maxDistance || len < 1e-9f) return to;
    return from + d / len * maxDistance;
}

// t isn't clamped: Lerp(0, 10, 1.5) is 15.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace hl
