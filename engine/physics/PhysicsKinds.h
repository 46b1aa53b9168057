#pragma once
// Registers the collider and mover components under their kind names for scene files.
#include "engine/assets/ComponentKinds.h"

namespace hl {

void RegisterPhysicsKinds(ComponentKinds& kinds);

}  // namespace hl
