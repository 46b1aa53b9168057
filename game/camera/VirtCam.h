#pragma once
// A virtual camera of the scene with the role it plays for the virtual-camera rig.
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Ref.h"

namespace hl::game {

enum class VirtCamType : int {
    None = 0,
    Area = 1,
    Transform = 2
};

struct VirtCam {
    Ref<VirtualCamera> VirtCamera;
    VirtCamType CamType = VirtCamType::None;

    template <class V>
    void Fields(V& v) {
        v("VirtCamera", VirtCamera);
        v("CamType", CamType);
    }
};

}  // namespace hl::game
