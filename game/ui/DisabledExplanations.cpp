// The panel's and the skill cards' answers to "why is this button grey?", kept apart from the
// code that greys them so each stays a page long. Each answer applies the same rule as the
// `interactable` it explains, read again at the tap: a reason that no longer holds is none.
#include "game/core/DependencyContainer.h"
#include "game/dispatch/TaskSystem.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/player/PlayerWarehouse.h"
#include "game/tasks/GameTask.h"
#include "game/ui/GamePanelController.h"
#include "game/ui/SkillViewer.h"

namespace hl::game {
namespace {

bool Is(const Ref<Button>& button, const GameObject& widget) { return button && &button->gameObject() == &widget; }

}  // namespace

DisabledReason GamePanelController::WhyDisabled(const GameObject& widget) const {
    DisabledReason why;
    if (Is(buildingButton, widget) && TaskInProgress()) {
        const GameTask* task = Tasks()->GetGlobalTask();
        why.kind = DisabledReason::Kind::TaskInProgress;
        why.technology = task ? task->NewTech() : TechnologyType::None;
    } else if (Is(humanButton, widget) && skillBlocker.TechnologyType() != TechnologyType::None && playerStorageSO &&
               !ThePlayer().HaveTechnology(skillBlocker)) {
        why.kind = DisabledReason::Kind::NeedsTechnology;
        why.technology = skillBlocker.TechnologyType();
        why.level = skillBlocker.TechnologyLevel();
    }
    return why;
}

DisabledReason SkillViewer::WhyDisabled(const GameObject& widget) const {
    DisabledReason why;
    if (!Is(actionButton, widget) || !nextLevelRecipe_ || !playerStorageSO) return why;
    const Player& player = ThePlayer();
    // The same test as Player::CanGetSkill, stopping at the first resource it fails on.
    const auto& needs = nextLevelRecipe_->NecessaryResorces();
    for (std::size_t i = 0; i < needs.size(); ++i) {
        const ResourceUnit& need = needs[i];
        const PlayerWarehouse* warehouse = player.GetConcreteWareHouse(need.ResourceType());
        const int free = warehouse ? warehouse->GetFreeResources() : 0;
        if (free >= need.ResourceCount()) continue;
        why.kind = DisabledReason::Kind::NeedsResource;
        why.resource = need.ResourceType();
        why.needed = need.ResourceCount();
        why.stored = free;
        // The cost counters show the needs in order (TechCard::ShowCost).
        if (i < resViewers.size() && resViewers[i] && resViewers[i]->gameObject().ActiveInHierarchy())
            why.shows = resViewers[i]->gameObject().GetComponent<RectTransform>();
        return why;
    }
    return why;
}

}  // namespace hl::game
