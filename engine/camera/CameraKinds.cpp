/*
 * Binds the camera component types to their string names in the registry passed in, keeping no
 * state itself.
 */
#include "engine/camera/CameraKinds.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"

namespace hl {

void RegisterCameraKinds(ComponentKinds& kinds) {
    kinds.Register<Camera>("Camera");
    kinds.Register<VirtualCamera>("VirtualCamera");
    kinds.Register<CameraBrain>("CameraBrain");
}

}  // namespace hl
