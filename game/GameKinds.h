#pragma once
// Every data asset kind and component kind the game's files may name.
#include "engine/assets/AssetKinds.h"
#include "engine/assets/ComponentKinds.h"

namespace hl::game {

void RegisterGameKinds(AssetKinds& assets, ComponentKinds& components);

}  // namespace hl::game
