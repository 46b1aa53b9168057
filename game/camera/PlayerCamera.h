#pragma once
// The player's hold on the camp's view: a drag on the world pans the rig, the wheel and a pinch
// zoom its camera, a fling drifts on and slows, a double tap tweens back to the game pose. Sits on
// the camera rig beside its CameraController, whose game pose (startPosition, the tower's size) it
// leaves only within bounds: at most panLimit world units across (x) and up (y) the screen from
// the pose, and between minZoom and maxZoom times the pose's orthographic size.
//
// While the rig follows the train through the opening, gestures do nothing. A grab stops the
// drift and whatever pose or zoom tween the rig was running, so the view never fights the finger;
// the level start and every tower level still tween to the game pose as before.
//
// Life cycle: enabled -> offered as the scene's WorldViewControl (the window's input finds it
// there); disabled -> withdrawn. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/WorldViewControl.h"

namespace hl::game {

class CameraController;

class PlayerCamera : public Component, public WorldViewControl {
public:
    // Scene-set fields.
    Ref<CameraController> cameraController;
    Vec2 panLimit{8.0f, 10.0f};  // world units across and up the screen from the game pose
    float minZoom = 0.6f;        // times the game pose's orthographic size
    float maxZoom = 1.35f;
    float driftDamping = 4.0f;  // 1/s: how fast a fling's drift dies away

    template <class V>
    void Fields(V& v) {
        v("cameraController", cameraController);
        v("panLimit", panLimit);
        v("minZoom", minZoom);
        v("maxZoom", maxZoom);
        v("driftDamping", driftDamping);
    }

    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override;

    void Grab() override;
    void Pan(Vec2 screenDelta) override;
    void Release(Vec2 screenVelocity) override;
    void Zoom(float factor) override;
    void Home() override;
    // Glides the rig (over kRevealSeconds) so that `worldPoint` comes as near the middle of the
    // screen as the pan bounds allow; a grab stops the glide. For the arrow that points at a site
    // off the screen.
    void Reveal(const Vec3& worldPoint);
    static constexpr float kRevealSeconds = 0.4f;

    // The drift left from the last fling, screen pixels a second.
    Vec2 Drift() const { return drift_; }

private:
    bool Holdable() const;
    void StopTweens();
    // Where the rig stands after the ground moves by `screenDelta` pixels, within the pan bounds.
    Vec3 PannedPosition(Vec2 screenDelta) const;

    Vec2 drift_{0, 0};
};

}  // namespace hl::game
