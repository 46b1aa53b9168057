#pragma once
// The kinds the survivor presentation and footprint files name, registered the way the game does,
// for tests that load the shipped data.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetKinds.h"
#include "engine/assets/ComponentKinds.h"
#include "engine/render/RenderKinds.h"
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

inline void RegisterPresentationKinds(AssetKinds& assets, ComponentKinds& components) {
    RegisterRenderKinds(assets, components);
    assets.Register<AnimatorController>("AnimatorController");
    assets.Register<GameStorage>("GameStorage");
    assets.Register<PlayerStorage>("PlayerStorage");
    assets.Register<BiomeStorage>("BiomeStorage");
    assets.Register<InjuredStorage>("InjuredStorage");
    components.Register<Animator>("Animator");
    components.Register<InjuredAnimationController>("InjuredAnimationController");
    components.Register<InjuredSelectItem>("InjuredSelectItem");
    components.Register<BackpackController>("BackpackController");
    components.Register<BackpackCell>("BackpackCell");
    components.Register<Step>("Step");
    components.Register<StepController>("StepController");
}

}  // namespace hl::game::testing
