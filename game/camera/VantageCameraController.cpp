/*
 * Turns the opening's start and end into camera priorities. Each event picks a role, and
 * ShowConcreteCamera gives the first listed entry of that role the next higher number, so earlier
 * choices need no lowering.
 */
#include "game/camera/VantageCameraController.h"

#include "game/camera/TrainAnchor.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"

namespace hl::game {

void VantageCameraController::OnCreated() {
    if (dependencyContainerSO) dependencyContainerSO->SetCamera(mainCamera.Get());
    for (VirtCam& entry : virtualCameras)
        if (VirtualCamera* camera = entry.VirtCamera.Get()) camera->Priority = 0;
    GameManagerEvents::NeedShowPromoAction.Subscribe<&VantageCameraController::ShowPromoMode>(this);
    GameManagerEvents::PromoShowAction.Subscribe<&VantageCameraController::ExitPromoMode>(this);
}

void VantageCameraController::OnDisabled() {
    GameManagerEvents::NeedShowPromoAction.Unsubscribe<&VantageCameraController::ShowPromoMode>(this);
    GameManagerEvents::PromoShowAction.Unsubscribe<&VantageCameraController::ExitPromoMode>(this);
}

void VantageCameraController::ShowConcreteCamera(VirtCamType type, Transform* target) {
    // Raised before the search, so no two choices share a number: counting from 0, the opening's
    // camera gets 1 and the area camera then gets 2.
    ++currentPriority;
    for (VirtCam& entry : virtualCameras) {
        if (entry.CamType != type) continue;
        // The first entry of the role decides even when its camera is gone; no later one stands in.
        VirtualCamera* camera = entry.VirtCamera.Get();
        if (!camera) return;
        camera->Priority = currentPriority;
        if (target) camera->Follow = target;
        return;
    }
}

void VantageCameraController::ShowPromoMode() {
    // With a null anchor the camera is still raised and keeps the Follow it had.
    ShowConcreteCamera(VirtCamType::Transform, TrainCameraAnchor(dependencyContainerSO));
}

void VantageCameraController::ExitPromoMode() { ShowConcreteCamera(VirtCamType::Area, nullptr); }

}  // namespace hl::game
