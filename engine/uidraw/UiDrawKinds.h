#pragma once
// Registers the sprite sheet asset under its kind name for data files.
#include "engine/assets/AssetKinds.h"

namespace hl {

void RegisterUiDrawKinds(AssetKinds& assets);

}  // namespace hl
