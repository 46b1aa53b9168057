#pragma once
// Camera: the orthographic camera the scene is seen through. It looks along its object's world
// forward (+Z) with its up (+Y); position and rotation come from the object's transform, its scale
// is ignored.
//
//   orthographic size   half the view height, world units; the half width is size x Aspect()
//   screen              pixels, origin at the top-left, y down: the convention of the widgets
//                       (engine/ui/ScreenRect.h), so projected points can place them directly
//   near / far          world units along the view direction; nothing nearer or farther is drawn
//
// The screen size is set by the app on start and on every resize; headless runs keep the portrait
// default. Degenerate values (a size or screen dimension of zero, NaN, far not beyond near) are
// read back as the nearest usable value, so the matrices and projections are always finite.
#include "engine/camera/Ray.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hl {

class Scene;

class Camera : public Component {
public:
    static constexpr Vec2 kDefaultScreenSize{1080, 1920};
    static constexpr float kMinOrthographicSize = 0.01f;

    Color clearColor{0.2f, 0.25f, 0.3f, 1.0f};  // what the renderer clears to

    template <class V>
    void Fields(V& v) {
        v("orthographicSize", orthographicSize_);
        v("nearPlane", near_);
        v("farPlane", far_);
        v("clearColor", clearColor);
    }

    float OrthographicSize() const;
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
    float NearPlane() const { return near_; }
    float FarPlane() const;
    void SetClipPlanes(float nearPlane, float farPlane);

    Vec2 ScreenSize() const { return screenSize_; }
    // Each dimension is kept at one pixel at least.
    void SetScreenSize(Vec2 pixels);
    // Width over height of the screen.
    float Aspect() const { return screenSize_.x / screenSize_.y; }

    // World to view space: x right, y up, +z along the view direction (left-handed, as the scene).
    glm::mat4 ViewMatrix() const;
    // View space to clip space for OpenGL: x, y in -1..1 across the view, z from -1 at the near
    // plane to +1 at the far plane.
    glm::mat4 ProjectionMatrix() const;

    // x, y: the pixel the world point lands on; z: its distance in front of the camera along the
    // view direction (negative behind it). Points outside the view give pixels off the screen.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The world point at pixel (x, y) and `depth` world units in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // The ray through a pixel: it starts on the near plane and runs along the view direction.
    Ray ScreenPointToRay(Vec2 pixel) const;

    // The transform's world position and rotation, exactly as it gives them, kept while no
    // transform from the camera up to its root changes: every survivor's display projects through
    // the camera each frame, and a still camera need not walk its rig for each.
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    Pose WorldPose() const;

private:
    // One level of the chain the kept pose was worked out from, bit for bit.
    struct PoseLevel {
        const Transform* transform = nullptr;
        Vec3 position{0, 0, 0};
        Quat rotation = IdentityQuat();
        Vec3 scale{1, 1, 1};
    };
    static constexpr int kKeptPoseLevels = 6;  // a deeper rig is read afresh each time
    bool KeptPoseHolds() const;
    void KeepPose() const;
    mutable PoseLevel poseLevels_[kKeptPoseLevels];
    mutable int keptLevels_ = 0;  // 0: nothing kept
    mutable Vec3 keptPosition_{0, 0, 0};
    mutable Quat keptRotation_ = IdentityQuat();
    mutable Quat keptToView_ = IdentityQuat();  // conjugate(normalize(keptRotation_)): world to view

    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Vec2 screenSize_ = kDefaultScreenSize;
};

// Where the ray through a pixel meets the ground plane y = 0 (its start when it runs parallel to
// the ground or the plane lies behind it): the point a view is looking at, for the light's and the
// listener's centre.
Vec3 GroundPointAt(const Camera& camera, Vec2 pixel);

// Every camera of the scene, active or not, so a camera switched on later has the right size.
void SetCameraScreenSize(Scene& scene, Vec2 pixels);

}  // namespace hl
