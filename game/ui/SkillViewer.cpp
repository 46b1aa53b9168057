/*
 * Draws a skill card and sells the skill's next level. ConfigureInfo leaves the next recipe in
 * nextLevelRecipe_, and the button's handler buys from that copy. BuySkill redraws nothing after a
 * purchase; redraws come through ChangeTechAction, which the card hears between OnEnabled and
 * OnDisabled.
 */
#include "game/ui/SkillViewer.h"

#include "game/core/DependencyContainer.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/TechnologyStorage.h"
#include "game/ui/ActiveTutorial.h"
#include "game/ui/ButtonFeedback.h"

namespace hl::game {

void SkillViewer::OnEnabled() { Player::ChangeTechAction.Subscribe<&SkillViewer::ChangeTechReaction>(this); }

void SkillViewer::OnDisabled() { Player::ChangeTechAction.Unsubscribe<&SkillViewer::ChangeTechReaction>(this); }

// The changed type is ignored because a change to another technology can unlock this card's next
// level.
void SkillViewer::ChangeTechReaction(TechnologyType) {
    if (IsActiveAndEnabled()) ConfigureInfo();
}

void SkillViewer::ConfigureInfo() {
    if (!LookUp()) return;

    // The marker waits for the point's own skill to become affordable, whatever the global task.
    const auto point = ReadActiveTutorial(dependencyContainerSO);
    if (point && point->PointTechnology.TechnologyType() == ViewerTechnologyType) {
        const Recipe* pointRecipe = recipeStorageSO ? recipeStorageSO->GetRecipe(point->PointTechnology) : nullptr;
        SetTutorialMarker(pointRecipe && ThePlayer().CanGetSkill(*pointRecipe), point->PanelDescription);
    } else {
        SetTutorialMarker(false, {});
    }

    // A skill shows picture 0 at any level, unlike a building card, which picks by level.
    ShowPicture(0);
    ShowLevelText();

    Recipe::CopyInto(nextLevelRecipe_, recipeStorageSO ? recipeStorageSO->GetNextLevelRecipe(playerTechnology_) : nullptr);
    // Returning here also keeps ConfigureButton from dereferencing an empty recipe.
    if (!nextLevelRecipe_) {
        ShowComplete();
        return;
    }
    if (HaveNecessaryTechnology(*nextLevelRecipe_)) {
        ShowCost(*nextLevelRecipe_);
    } else {
        const Technology& required = nextLevelRecipe_->NecessaryTechnology();
        const TechnologyUnit* unit = technologyStorageSO->GetTech(required.TechnologyType());
        // A building's picture follows its level, so a required level 3 takes picture 2; any other
        // class takes picture 0.
        const bool building = unit && unit->GetTechnologyClass() == TechnologyClass::Building;
        ShowNeed(required, building ? required.TechnologyLevel() - 1 : 0);
    }
    ConfigureButton();
}

void SkillViewer::ConfigureButton() {
    if (!actionButton) return;
    actionButton->interactable = ThePlayer().CanGetSkill(*nextLevelRecipe_);
    // Each refresh comes through here; without clearing, one click would run BuySkill once per
    // past refresh.
    actionButton->onClick.RemoveAllListeners();
    actionButton->onClick.AddListener([this] { BuySkill(); });
}

void SkillViewer::BuySkill() {
    ButtonBuzz();
    if (!nextLevelRecipe_) return;
    // The warehouses may have paid for a building since the last refresh: never take a cost they
    // no longer hold.
    if (!ThePlayer().CanGetSkill(*nextLevelRecipe_)) {
        ConfigureInfo();
        return;
    }
    // The cost is taken while nextLevelRecipe_ still holds the level being bought. A
    // ChangeTechAction raised by the upgrade would run ConfigureInfo and overwrite it.
    ThePlayer().GetSkillResources(*nextLevelRecipe_);
    ThePlayer().AddUpgradeTechnology(ViewerTechnologyType, true);
}

}  // namespace hl::game
