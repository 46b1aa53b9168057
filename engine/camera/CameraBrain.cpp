/*
 * Once per step, this picks one virtual camera and copies its pose and lens size onto the brain's
 * own object. Candidates that lose still track their targets, so a later cut starts from a current
 * pose.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace hl {

void CameraBrain::OnEnabled() { scene().AddSystem(FrameStage::Tweens, this); }

void CameraBrain::OnDisabled() { scene().RemoveSystem(this); }

void CameraBrain::Step(const Time&) { UpdateNow(); }

void CameraBrain::UpdateNow() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* candidate : scene().FindAll<VirtualCamera>()) {
        if (!candidate->IsActiveAndEnabled() || candidate->gameObject().IsDestroyRequested()) continue;
        candidate->TrackTarget();
        if (!best || candidate->Priority > best->Priority ||
            (candidate->Priority == best->Priority && candidate->ActivationOrder() > best->ActivationOrder()))
            best = candidate;
    }
    // Stored before the early return, so LiveCamera() gives null when no candidate qualifies.
    live_ = best;
    if (!best) return;
    transform().SetPositionAndRotation(best->transform().Position(), best->transform().Rotation());
    if (Camera* camera = gameObject().GetComponent<Camera>()) camera->SetOrthographicSize(best->orthographicSize);
}

}  // namespace hl
