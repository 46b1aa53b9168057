#pragma once
// Registers the camera components under their kind names for scene files.
#include "engine/assets/ComponentKinds.h"

namespace hl {

void RegisterCameraKinds(ComponentKinds& kinds);

}  // namespace hl
