#pragma once
// CameraBrain: sits beside the Camera on the real camera object and gives it the pose (world
// position and rotation) and orthographic size of the live virtual camera (see VirtualCamera.h).
// The switch is a cut: the new camera's view shows in the very frame it wins.
//
// When it runs: as a frame system of the Tweens stage, added when the brain is enabled and removed
// when it is disabled. Systems of one stage run in the order they were added, and the session
// creates its tween manager before it loads a scene, so the brain comes after every move of the
// frame: updates, navigation, animation, routines and tweens (a follow target carried by a tween
// is seen where the tween left it this frame, not one frame late). With no virtual camera active
// the camera is left as it is.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace hl {

class Camera;
class VirtualCamera;

class CameraBrain : public Component, private FrameSystem {
public:
    // The virtual camera shown in the last step, or null.
    VirtualCamera* LiveCamera() const { return live_.Get(); }
    // Runs the frame's work now: every virtual camera tracks its target, then the winner is applied.
    // For a first pose before the first frame, or after changing priorities outside a frame.
    void UpdateNow();

    void OnEnabled() override;
    void OnDisabled() override;

private:
    void Step(const Time& time) override;

    Ref<VirtualCamera> live_;
};

}  // namespace hl
