#pragma once
// Math conventions: Y is up, +Z is forward, +X is right (left-handed, as the scene data is
// authored). Angles in the API are degrees; rotations are unit quaternions.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

inline Quat IdentityQuat() { return Quat(1, 0, 0, 0); }

// Rotation from Euler angles in degrees: roll about Z, then pitch about X, then yaw about Y.
Quat QuatFromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), that QuatFromEuler turns back into q.
Vec3 EulerFromQuat(const Quat& q);
// Rotation whose forward (+Z) points along `forward` and whose up is as close to `up` as allowed.
// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Moves `from` towards `to` by at most `maxDegrees`; never overshoots.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Angle in degrees between two rotations, 0..180.
float AngleBetween(const Quat& a, const Quat& b);
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance);
float Lerp(float a, float b, float t);

}  // namespace hl
