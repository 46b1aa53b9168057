/*
 * Turns gestures measured in screen pixels into rig moves and zoom, held within bounds around the
 * game pose. Pan and Reveal both take their destination from PannedPosition, which dereferences
 * the rig and its camera unchecked, so callers must pass Holdable first. Release stores a fling's
 * speed in drift_, and OnUpdate spends it through Pan frame by frame until it dies away or another
 * gesture clears it.
 */
#include "game/camera/PlayerCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/camera/CameraController.h"

namespace hl::game {
namespace {

// Below this a drift has died away, pixels a second.
constexpr float kDriftRest = 5.0f;

// Unit ground direction of `v`. A vertical vector gives zero instead of dividing by zero, and
// panning along that axis then adds nothing.
Vec3 Flat(Vec3 v) {
    v.y = 0;
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : Vec3(0, 0, 0);
}

}  // namespace

void PlayerCamera::OnEnabled() { scene().SetService<WorldViewControl>(this); }

void PlayerCamera::OnDisabled() {
    drift_ = {0, 0};
    // Withdraws only its own registration, so a control that has since taken the service stays in
    // place.
    if (scene().GetService<WorldViewControl>() == this) scene().SetService<WorldViewControl>(nullptr);
}

bool PlayerCamera::Holdable() const {
    const CameraController* rig = cameraController.Get();
    return rig && rig->mainCamera.Get() && !rig->IsFollowingTrain();
}

void PlayerCamera::StopTweens() {
    TweenManager* tweens = scene().GetService<TweenManager>();
    CameraController* rig = cameraController.Get();
    if (!tweens || !rig) return;
    // The rig's object and the camera are separate tween targets, so both are killed: the first
    // stops moves, the second zooms.
    tweens->KillTarget(rig->gameObject().GetLifetime());
    if (Camera* camera = rig->mainCamera.Get()) tweens->KillTarget(camera->GetLifetime());
}

void PlayerCamera::Grab() {
    drift_ = {0, 0};
    if (Holdable()) StopTweens();
}

void PlayerCamera::Pan(Vec2 screenDelta) {
    if (!Holdable()) return;
    cameraController.Get()->transform().SetPosition(PannedPosition(screenDelta));
}

Vec3 PlayerCamera::PannedPosition(Vec2 screenDelta) const {
    const CameraController& rig = *cameraController.Get();
    const Camera& camera = *rig.mainCamera.Get();
    const Transform& moved = rig.transform();
    // An orthographic pixel is the same length anywhere on the screen; up the screen it spans
    // more ground the flatter the camera looks.
    const float worldPerPixel = 2.0f * camera.OrthographicSize() / std::max(1.0f, camera.ScreenSize().y);
    const Vec3 look = camera.transform().Forward();
    // Looking 30 degrees down gives 0.5, so a pixel up the screen spans twice the ground. The
    // floor of 0.2 caps that stretch at five times when the view is nearly level.
    const float down = std::max(0.2f, -look.y);
    const Vec3 right = Flat(camera.transform().Right());
    const Vec3 ahead = Flat(look);
    // The ground follows the finger, so the camera moves against it.
    Vec3 offset = moved.Position() - rig.startPosition;
    // With orthographic size 10 on a screen 1000 pixels high, a pixel is 0.02 units, so a 50 pixel
    // drag to the right moves the rig 1 unit left.
    float across = glm::dot(offset, right) - screenDelta.x * worldPerPixel;
    float up = glm::dot(offset, ahead) + screenDelta.y * worldPerPixel / down;
    across = std::clamp(across, -panLimit.x, panLimit.x);
    up = std::clamp(up, -panLimit.y, panLimit.y);
    // Rebuilt from the pose rather than added to the current position, so rounding and bounds stay
    // tied to the pose; the rig's present height offset is kept.
    return rig.startPosition + across * right + up * ahead + Vec3(0, offset.y, 0);
}

void PlayerCamera::Reveal(const Vec3& worldPoint) {
    drift_ = {0, 0};
    if (!Holdable()) return;
    StopTweens();
    CameraController& rig = *cameraController.Get();
    const Camera& camera = *rig.mainCamera.Get();
    const Vec3 seen = camera.WorldToScreenPoint(worldPoint);
    // A point seen at x = 900 on a screen 1000 wide needs the ground moved by -400 pixels, as if a
    // finger had dragged it to the middle.
    const Vec3 end = PannedPosition(camera.ScreenSize() * 0.5f - Vec2(seen.x, seen.y));
    if (TweenManager* tweens = scene().GetService<TweenManager>()) tweens->MoveTo(rig.transform(), end, kRevealSeconds);
    else rig.transform().SetPosition(end);
}

void PlayerCamera::Release(Vec2 screenVelocity) { drift_ = Holdable() ? screenVelocity : Vec2(0, 0); }

void PlayerCamera::Zoom(float factor) {
    // Written as a negated test so that NaN is refused along with zero and negative factors.
    if (!Holdable() || !(factor > 0)) return;
    CameraController& rig = *cameraController.Get();
    Camera& camera = *rig.mainCamera.Get();
    if (TweenManager* tweens = scene().GetService<TweenManager>()) tweens->KillTarget(camera.GetLifetime());
    const float pose = rig.GameCamSize();
    // With a pose size of 10 and the default limits, the size stays between 6 and 13.5.
    camera.SetOrthographicSize(std::clamp(camera.OrthographicSize() * factor, pose * minZoom, pose * maxZoom));
}

void PlayerCamera::Home() {
    drift_ = {0, 0};
    if (Holdable()) cameraController.Get()->SelectGameCameraPosition();
}

void PlayerCamera::OnUpdate() {
    if (drift_ == Vec2(0, 0)) return;
    const float dt = scene().time().unscaledDeltaTime;
    Pan(drift_ * dt);
    // Exponential decay slows the drift equally at any frame rate; at damping 4 about 2% is left
    // after a second. It never reaches zero by itself, hence the cut-off below.
    drift_ *= std::exp(-driftDamping * dt);
    if (glm::length(drift_) < kDriftRest) drift_ = {0, 0};
}

}  // namespace hl::game
