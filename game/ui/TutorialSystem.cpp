#include "game/ui/TutorialSystem.h"

#include <optional>
#include <string>

#include "engine/async/Awaitables.h"
#include "engine/core/Log.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/dispatch/TaskSystem.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/RecipeStorage.h"
#include "game/ui/ActiveTutorial.h"
#include "game/ui/TutorialStorage.h"
#include "game/world/BuildingController.h"

namespace hl::game {

namespace {

// What the game panel and the cards see: the active point of the tutorial the registry holds.
std::optional<ActiveTutorialPoint> ReadRegisteredTutorial(const DependencyContainer& registry) {
    const TutorialSystem* system = registry.GetTutorialSystem();
    const TutorialPoint* point = system ? system->GetActiveTutorial() : nullptr;
    if (!point) return std::nullopt;
    return ActiveTutorialPoint{point->PointTechnology(), point->PointClass(), point->ButtonDescription(),
                               point->PanelDescription(), point->WorldDescriptionPlace(), point->WorldDescription(),
                               point->NeedShowWorldInfo};
}

}  // namespace

void TutorialSystem::OnCreated() {
    if (dependencyContainerSO) dependencyContainerSO->SetTutorialSystem(this);
    // The reader asks the registry each time, so a tutorial destroyed later simply reads as none.
    SetActiveTutorialReader(&ReadRegisteredTutorial);
}

void TutorialSystem::OnEnabled() {
    GameManagerEvents::LevelStartAction.Subscribe<&TutorialSystem::ReactToLevelStart>(this);
    Player::ChangeTechAction.Subscribe<&TutorialSystem::ReactToTechChange>(this);
}

void TutorialSystem::OnDisabled() {
    GameManagerEvents::LevelStartAction.Unsubscribe<&TutorialSystem::ReactToLevelStart>(this);
    Player::ChangeTechAction.Unsubscribe<&TutorialSystem::ReactToTechChange>(this);
}

void TutorialSystem::ReactToLevelStart() { SelectTutorialPoint(); }

void TutorialSystem::ReactToTechChange(TechnologyType) { SelectTutorialPoint(); }

void TutorialSystem::SelectTutorialPoint() {
    activeTutorial_ = nullptr;
    if (!playerStorageSO || !tutorialStorageSO) return;
    const Player& player = playerStorageSO->ConcretePlayer();
    for (TutorialPoint& point : tutorialStorageSO->GetTutorial()) {
        if (!player.HaveTechnology(point.PointTechnology())) {
            activeTutorial_ = &point;
            break;
        }
    }
    if (!activeTutorial_) return;  // every point is done: the tutorial is over

    switch (activeTutorial_->PointClass()) {
        case TechnologyClass::Skill:
            skillRoutine_.Stop();
            skillRoutine_ = SkillRoutine(activeTutorial_);
            break;
        case TechnologyClass::Building:
            if (!GlobalTaskInProgress() && ShowBuildingButtonTutorial.HasSubscribers()) ShowBuildingButtonTutorial.Raise();
            break;
        default:
            break;
    }
}

bool TutorialSystem::GlobalTaskInProgress() const {
    const TaskSystem* tasks = dependencyContainerSO ? dependencyContainerSO->GlobalTaskSystem() : nullptr;
    const GameTask* task = tasks ? tasks->GetGlobalTask() : nullptr;
    return task && task->GetTaskStatus() == TaskStatus::InProgress;
}

Routine TutorialSystem::SkillRoutine(TutorialPoint* point) {
    const Recipe* entry = recipeStorageSO ? recipeStorageSO->GetRecipe(point->PointTechnology()) : nullptr;
    std::optional<Recipe> recipe = Recipe::GetRecipeCopy(entry);
    if (!recipe) {
        // Nothing could ever make this skill affordable; waiting for it would spin forever.
        log::Error("ui", "no recipe for level " + std::to_string(point->PointTechnology().TechnologyLevel()) +
                             " of technology " +
                             std::to_string(static_cast<int>(point->PointTechnology().TechnologyType())));
        co_return;
    }

    if (!point->WorldDescription().empty()) {
        // The bubble needs its building in the world; without one there is nowhere to show it.
        const BuildingController* place =
            dependencyContainerSO ? dependencyContainerSO->GetBuilding(point->WorldDescriptionPlace()) : nullptr;
        if (place) {
            point->NeedShowWorldInfo = true;
            if (ShowPrevPointInfo.HasSubscribers()) ShowPrevPointInfo.Raise(place->transform().Position());
        }
    }

    for (;;) {
        if (activeTutorial_ != point) {
            // The player moved on (or the tutorial ended) while this skill was out of reach.
            point->NeedShowWorldInfo = false;
            co_return;
        }
        if (playerStorageSO && playerStorageSO->ConcretePlayer().CanGetSkill(*recipe)) {
            point->NeedShowWorldInfo = false;
            if (ShowSkillButtonTutorial.HasSubscribers()) ShowSkillButtonTutorial.Raise();
            co_return;
        }
        co_await NextFrame();
    }
}

}  // namespace hl::game
