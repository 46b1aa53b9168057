#pragma once
// Registers the effect components under their kind names for scene files.
#include "engine/assets/ComponentKinds.h"

namespace hl {

void RegisterFxKinds(ComponentKinds& kinds);

}  // namespace hl
