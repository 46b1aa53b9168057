#pragma once
// The virtual-camera rig: the scene camera (with a CameraBrain beside it) shows whichever listed
// virtual camera has the highest priority. Choosing a role raises the first camera of that role
// above every earlier choice: the follow camera (Transform) tracks the train's anchor during the
// opening, the area camera (Area) takes over when the opening ends.
//
// Priorities only grow: the n-th choice gives priority n, also when it picks the camera already
// on top, and the counter advances even when no camera has the role.
//
// Life cycle: created -> publishes GetMainCamera as the registry's camera, sets every listed
// camera's priority to 0 and listens for the opening's start and end; disabled -> stops
// listening. Main thread only.
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/camera/VirtCam.h"

namespace hl::game {

class DependencyContainer;

class VantageCameraController : public Component {
public:
    // Scene-set fields. The registry is not owned.
    DependencyContainer* dependencyContainerSO = nullptr;
    Ref<Camera> mainCamera;
    std::vector<VirtCam> virtualCameras;  // in the scene author's order; the first of a role wins
    int currentPriority = 0;              // the priority given to the last choice

    template <class V>
    void Fields(V& v) {
        v("dependencyContainerSO", dependencyContainerSO);
        v("GetMainCamera", mainCamera);
        v("virtualCameras", virtualCameras);
        v("currentPriority", currentPriority);
    }

    Camera* GetMainCamera() const { return mainCamera.Get(); }

    // Puts the first camera of `type` on top and, given a target, makes it follow that target
    // (without one its follow target stays as it was).
    void ShowConcreteCamera(VirtCamType type, Transform* target);

    void OnCreated() override;
    void OnDisabled() override;

    // Handlers.
    void ShowPromoMode();
    void ExitPromoMode();
};

}  // namespace hl::game
