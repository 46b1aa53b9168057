#pragma once
// The kinds the survivor presentation and footprint files name, registered the way the game does,
// for tests that load the shipped data.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetKinds.h"
#include "engine/assets/ComponentKinds.h"
#include "engine/render/RenderKinds.h"
#include "game/GameKinds.h"
#include "game/core/GameStorage.h"
#include "game/player/PlayerStorage.h"
#include "game/survivors/BackpackController.h"
#include "game/survivors/InjuredAnimationController.h"
#include "game/survivors/InjuredSelectItem.h"
#include "game/survivors/InjuredStorage.h"
#include "game/survivors/Step.h"
#include "game/survivors/StepController.h"
#include "game/world/BiomeStorage.h"

namespace hl::game::testing {

// The game's own registration: the shipped templates name kinds from every folder.
inline void RegisterPresentationKinds(AssetKinds& assets, ComponentKinds& components) {
    RegisterGameKinds(assets, components);
}

}  // namespace hl::game::testing
