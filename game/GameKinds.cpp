#include "game/GameKinds.h"

#include "engine/anim/AnimatorController.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSceneData.h"
#include "engine/ui/UiKinds.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameManager.h"
#include "game/core/GameStorage.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/ResourceStorage.h"
#include "game/tasks/TaskSystem.h"
#include "game/tasks/TechnologyStorage.h"
#include "game/ui/PromoPanelController.h"
#include "game/ui/RateUsPanelController.h"
#include "game/ui/SimplePanel.h"
#include "game/ui/UIController.h"
#include "game/world/BiomeStorage.h"
#include "game/world/BuildingController.h"
#include "game/world/ResourceController.h"

namespace hl::game {

void RegisterGameKinds(AssetKinds& assets, ComponentKinds& components) {
    assets.Register<GameStorage>("GameStorage");
    assets.Register<RecipeStorage>("RecipeStorage");
    assets.Register<TechnologyStorage>("TechnologyStorage");
    assets.Register<ResourceStorage>("ResourceStorage");
    assets.Register<BiomeStorage>("BiomeStorage");
    assets.Register<PlayerStorage>("PlayerStorage");
    assets.Register<DependencyContainer>("DependencyContainer");
    assets.Register<AnimatorController>("AnimatorController");

    RegisterUiKinds(components);
    components.Register<NavSurface>("NavSurface");
    components.Register<NavGround>("NavGround");
    components.Register<NavCarve>("NavCarve");
    components.Register<NavAgent>("NavAgent");
    components.Register<NavObstacle>("NavObstacle");
    components.Register<GameManager>("GameManager");
    components.Register<UIController>("UIController");
    components.Register<PromoPanelController>("PromoPanelController");
    components.Register<IntroPanelController>("IntroPanelController");
    components.Register<MainPanelController>("MainPanelController");
    components.Register<ResultPanelController>("ResultPanelController");
    components.Register<RateUsPanelController>("RateUsPanelController");
    components.Register<TaskSystem>("TaskSystem");
    components.Register<BuildingController>("BuildingController");
    components.Register<ResourceController>("ResourceController");
}

}  // namespace hl::game
