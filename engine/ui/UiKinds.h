#pragma once
// Registers the widget components under their kind names for scene files.
#include "engine/assets/ComponentKinds.h"

namespace hl {

void RegisterUiKinds(ComponentKinds& kinds);

}  // namespace hl
