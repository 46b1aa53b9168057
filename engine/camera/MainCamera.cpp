/*
 * Scans the scene's cameras afresh on each call, so disabling one hands over to the next at once.
 */
#include "engine/camera/MainCamera.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace hl {

const Camera* MainCamera(const Scene& scene) {
    for (Camera* c : scene.FindAllKept<Camera>())
        if (c->IsActiveAndEnabled() && !c->gameObject().IsDestroyRequested()) return c;
    return nullptr;
}

}  // namespace hl
