/*
 * Draws a building card by testing the player's level against the catalogue pictures, then the
 * next recipe, then its prerequisite, and stops at the first case that fits. Only the
 * affordable-by-technology case wires the button, whose tap hands the stored recipe to the task
 * system.
 */
#include "game/ui/TechViewer.h"

#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/dispatch/TaskSystem.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/TechnologyStorage.h"
#include "game/ui/ActiveTutorial.h"
#include "game/ui/ButtonFeedback.h"

namespace hl::game {

void TechViewer::ConfigureInfo() {
    if (!LookUp()) return;

    const auto point = ReadActiveTutorial(dependencyContainerSO);
    const bool marked = point && point->PointTechnology.TechnologyType() == ViewerTechnologyType && !TaskInProgress();
    SetTutorialMarker(marked, marked ? point->PanelDescription : std::string_view());

    const int level = playerTechnology_.TechnologyLevel();
    const int pictures = static_cast<int>(concreteUnit_->TechnologyIcons().size());
    // The picture count serves as the top level: with three pictures, level 2 still shows index 2
    // as the next build, while level 3 is complete and stays on index 2.
    if (level >= pictures) {
        ShowPicture(level - 1);
        ShowComplete();
        return;
    }
    ShowPicture(level);
    ShowLevelText();

    Recipe::CopyInto(nextLevelRecipe_, recipeStorageSO ? recipeStorageSO->GetNextLevelRecipe(playerTechnology_) : nullptr);
    if (!nextLevelRecipe_) {
        ShowFullyAchievedOnly();
        return;
    }
    if (HaveNecessaryTechnology(*nextLevelRecipe_)) {
        ShowCost(*nextLevelRecipe_);
        if (actionButton) {
            // Refreshes repeat, so without this one tap would start the task several times.
            actionButton->onClick.RemoveAllListeners();
            actionButton->onClick.AddListener([this] { StartNextLevel(); });
        }
        return;
    }
    const Technology& required = nextLevelRecipe_->NecessaryTechnology();
    // Levels count from 1 and pictures from 0: required level 2 uses picture 1.
    ShowNeed(required, required.TechnologyLevel() - 1);
}

void TechViewer::StartNextLevel() {
    ClickSound();
    ButtonBuzz();
    TaskSystem* tasks = dependencyContainerSO ? dependencyContainerSO->GlobalTaskSystem() : nullptr;
    if (!tasks || !nextLevelRecipe_) return;
    tasks->SetNewTask(*nextLevelRecipe_);
    // Raised after the task is set, so listeners can already find it.
    GameManagerEvents::SelectNewGlobalTask.Raise();
}

}  // namespace hl::game
