/*
 * Fills in the widgets of a technology card from the player's record and the catalogue. LookUp
 * must succeed first: it stores the catalogue entry and player record that the drawing helpers
 * then read. The deriving card picks one ending, either the cost block or the need block, and the
 * helpers show one container while hiding the other. Unset text and image widgets are skipped.
 */
#include "game/ui/TechCard.h"

#include <cstddef>

#include "game/core/DependencyContainer.h"
#include "game/dispatch/TaskSystem.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/TechnologyStorage.h"

namespace hl::game {

Player& TechCard::ThePlayer() const { return playerStorageSO->ConcretePlayer(); }

bool TechCard::LookUp() {
    concreteUnit_ = technologyStorageSO ? technologyStorageSO->GetTech(ViewerTechnologyType) : nullptr;
    if (!concreteUnit_ || !playerStorageSO) {
        SetObjectActive(actionContainer, false);
        SetObjectActive(needContainer, false);
        return false;
    }
    playerTechnology_ = ThePlayer().GetPlayerTechnology(ViewerTechnologyType);
    if (techName) techName->text = concreteUnit_->TechnologyName();
    if (techDescription) techDescription->text = concreteUnit_->TechnologyDescription();
    return true;
}

// A missing registry or task system counts as no task in progress.
bool TechCard::TaskInProgress() const {
    const TaskSystem* tasks = dependencyContainerSO ? dependencyContainerSO->GlobalTaskSystem() : nullptr;
    return tasks && !tasks->IsTaskComplite();
}

bool TechCard::HaveNecessaryTechnology(const Recipe& recipe) const {
    // A prerequisite of type None means the recipe has none, so the player is not asked.
    return recipe.NecessaryTechnology().TechnologyType() == TechnologyType::None ||
           ThePlayer().HaveTechnology(recipe.NecessaryTechnology());
}

void TechCard::ShowPicture(int index) {
    const auto& icons = concreteUnit_->TechnologyIcons();
    // Out-of-range indexes, including -1 from a caller's subtraction, are ignored.
    if (techIcon && index >= 0 && static_cast<std::size_t>(index) < icons.size()) techIcon->sprite = icons[index];
}

void TechCard::ShowLevelText() {
    if (!techLevel) return;
    const int level = playerTechnology_.TechnologyLevel();
    if (level > 0) {
        // The card advertises the level to obtain, not the one held: a player at level 2 reads
        // "lvl:3" with the default prefix.
        techLevel->text = levelPrefix + std::to_string(level + 1);
        techLevel->color = normalTextColor;
    } else {
        techLevel->text = newString;
        techLevel->color = newTextColor;
    }
}

void TechCard::ShowComplete() {
    SetObjectActive(actionContainer, false);
    SetObjectActive(needContainer, true);
    SetObjectActive(needIcon, false);
    if (needDescription) needDescription->text = fullString;
    if (techLevel) {
        techLevel->text = maxString;
        techLevel->color = maxTextColor;
    }
}

// Unlike ShowComplete, this leaves the level text and the need icon as they were.
void TechCard::ShowFullyAchievedOnly() {
    if (needDescription) needDescription->text = fullString;
    SetObjectActive(actionContainer, false);
    SetObjectActive(needContainer, true);
}

void TechCard::ShowCost(const Recipe& recipe) {
    SetObjectActive(actionContainer, true);
    SetObjectActive(needContainer, false);
    const auto& needs = recipe.NecessaryResorces();
    // Walks the counters, not the needs, so leftovers from an earlier recipe get hidden: with four
    // counters and two needs, the last two hide. Needs beyond the last counter are not drawn.
    for (std::size_t i = 0; i < resViewers.size(); ++i) {
        ResourceViewer* counter = resViewers[i].Get();
        if (!counter) continue;
        if (i < needs.size()) counter->ShowRersource(needs[i]);
        else counter->HideResource();
    }
}

void TechCard::ShowNeed(const Technology& required, int iconIndex) {
    const TechnologyUnit* unit = technologyStorageSO->GetTech(required.TechnologyType());
    if (needDescription) {
        // Written into the label's own string, which keeps its room from one refresh to the next.
        std::string& text = needDescription->text;
        text.assign(needString).append(" ");
        if (unit) text.append(unit->TechnologyName());
        text.append(" - ").append(std::to_string(required.TechnologyLevel()));
    }
    SetObjectActive(needIcon, true);
    // The icon is switched on even when no picture matches; it then keeps its previous sprite.
    if (needIcon && unit && iconIndex >= 0 && static_cast<std::size_t>(iconIndex) < unit->TechnologyIcons().size())
        needIcon->sprite = unit->TechnologyIcons()[iconIndex];
    SetObjectActive(actionContainer, false);
    SetObjectActive(needContainer, true);
}

void TechCard::SetTutorialMarker(bool shown, std::string_view text) {
    SetObjectActive(tutorial, shown);
    // Hiding leaves the old text in place, since the next showing overwrites it.
    if (shown && tutorialText) tutorialText->text = text;
}

}  // namespace hl::game
