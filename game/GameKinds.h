#pragma once
// Every data asset kind and component kind the game's files may name.
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/assets/AssetKinds.h"
#include "engine/assets/ComponentKinds.h"

namespace hl::game {

void RegisterGameKinds(AssetKinds& assets, ComponentKinds& components);
// The animation state behaviours the game's controllers name.
void RegisterGameBehaviours(StateBehaviourRegistry& behaviours);

}  // namespace hl::game
