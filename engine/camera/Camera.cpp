/*
 * Turns the transform, lens and screen size into matrices, pixel positions and rays. Orthographic
 * size and far plane are stored raw and corrected on reading, while the screen size is corrected
 * when set. WorldToScreenPoint uses a pose cached in mutable members, which WorldPose checks
 * against the transform chain and refills; the matrices and ScreenToWorldPoint read the transform
 * directly.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/ScreenRect.h"

namespace hl {
namespace {
constexpr float kMinDepthRange = 0.001f;
}

float Camera::OrthographicSize() const {
    // !(x >= min) also catches NaN, which would poison every projection after it.
    return orthographicSize_ >= kMinOrthographicSize ? orthographicSize_ : kMinOrthographicSize;
}

// With near at 0.3, a far of 0 or NaN reads as 0.301, so the projection never divides by a zero
// depth range.
float Camera::FarPlane() const { return far_ >= near_ + kMinDepthRange ? far_ : near_ + kMinDepthRange; }

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    near_ = nearPlane;
    far_ = farPlane;
}

// Written as >= so that NaN also becomes 1, which keeps the division in Aspect() sound.
void Camera::SetScreenSize(Vec2 pixels) {
    screenSize_ = {pixels.x >= 1.0f ? pixels.x : 1.0f, pixels.y >= 1.0f ? pixels.y : 1.0f};
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    glm::mat4 inverseRotation = glm::mat4_cast(glm::conjugate(glm::normalize(t.Rotation())));
    // Translating on the right moves the point by -position first, then applies the inverse
    // rotation.
    return glm::translate(inverseRotation, -t.Position());
}

glm::mat4 Camera::ProjectionMatrix() const {
    float halfHeight = OrthographicSize();
    float halfWidth = halfHeight * Aspect();
    return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, near_, FarPlane());
}

namespace {

// Bitwise equality lets an unchanged NaN match itself; 0 and -0 differ, which only costs a refill.
bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

bool Camera::KeptPoseHolds() const {
    int level = 0;
    for (const Transform* at = &transform(); at; at = at->Parent(), ++level) {
        if (level >= keptLevels_) return false;
        const PoseLevel& kept = poseLevels_[level];
        if (kept.transform != at || !SameBits(kept.position, at->LocalPosition()) ||
            !SameBits(kept.rotation, at->LocalRotation()) || !SameBits(kept.scale, at->LocalScale()))
            return false;
    }
    // Catches a chain that got shorter, such as a camera detached from its parent: one level
    // walked, two kept.
    return level == keptLevels_;
}

void Camera::KeepPose() const {
    keptLevels_ = 0;
    int level = 0;
    for (const Transform* at = &transform(); at; at = at->Parent(), ++level) {
        if (level == kKeptPoseLevels) return;  // too deep to keep: keptLevels_ stays 0
        poseLevels_[level] = {at, at->LocalPosition(), at->LocalRotation(), at->LocalScale()};
    }
    keptPosition_ = transform().Position();
    keptRotation_ = transform().Rotation();
    keptToView_ = glm::conjugate(glm::normalize(keptRotation_));
    // Set last, so a nonzero count means the pose above is filled in.
    keptLevels_ = level;
}

Camera::Pose Camera::WorldPose() const {
    if (!KeptPoseHolds()) KeepPose();
    if (keptLevels_ == 0) return {transform().Position(), transform().Rotation()};
    return {keptPosition_, keptRotation_};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    // Markers project several points a frame through one pose; its inverse is kept with it.
    const Pose pose = WorldPose();
    // Must follow WorldPose(), which refreshes keptToView_ or leaves the count at 0 for a deep
    // rig.
    const Quat toView = keptLevels_ == 0 ? glm::conjugate(glm::normalize(pose.rotation)) : keptToView_;
    Vec3 view = toView * (world - pose.position);
    float halfHeight = OrthographicSize();
    Vec2 ndc{view.x / (halfHeight * Aspect()), view.y / halfHeight};
    Vec2 pixel = ScreenPointFromNdc(ndc, screenSize_);
    return {pixel.x, pixel.y, view.z};
}

// At size 5 on a 1080 x 1920 screen, pixel (1080, 960) is ndc (1, 0), so view x is 5 * 0.5625 =
// 2.8125.
Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    // The inverse of ScreenPointFromNdc, then of the orthographic scale.
    Vec2 ndc{screen.x / screenSize_.x * 2.0f - 1.0f, 1.0f - screen.y / screenSize_.y * 2.0f};
    float halfHeight = OrthographicSize();
    Vec3 view{ndc.x * halfHeight * Aspect(), ndc.y * halfHeight, screen.z};
    const Transform& t = transform();
    return t.Position() + glm::normalize(t.Rotation()) * view;
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    // Passing near_ as the depth starts the ray on the near plane.
    return {ScreenToWorldPoint({pixel.x, pixel.y, near_}), glm::normalize(transform().Forward())};
}

void SetCameraScreenSize(Scene& scene, Vec2 pixels) {
    for (Camera* camera : scene.FindAllKept<Camera>()) camera->SetScreenSize(pixels);
}

Vec3 GroundPointAt(const Camera& camera, Vec2 pixel) {
    Ray ray = camera.ScreenPointToRay(pixel);
    if (std::abs(ray.direction.y) < 1e-4f) return ray.origin;
    // From height 10 with direction y -0.5 the distance is 20; a negative distance is clamped to
    // the origin.
    return ray.GetPoint(std::max(-ray.origin.y / ray.direction.y, 0.0f));
}

}  // namespace hl
