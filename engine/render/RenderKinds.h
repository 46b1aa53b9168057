#pragma once
// Registers the material, mesh family, figure pose and texture set assets and the renderer components under their kind
// names for data files.
#include "engine/assets/AssetKinds.h"
#include "engine/assets/ComponentKinds.h"

namespace hl {

void RegisterRenderKinds(AssetKinds& assets, ComponentKinds& components);

}  // namespace hl
