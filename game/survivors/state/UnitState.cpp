#include "game/survivors/state/UnitState.h"

#include "game/survivors/InjuredController.h"

namespace hl::game {

void UnitState::UpdateState(InjuredController& controller) const {
    DoActions(controller);
    CheckTransitions(controller);
}

void UnitState::DoActions(InjuredController& controller) const {
    for (const UnitAction* action : unitActions) action->Act(controller);
}

void UnitState::CheckTransitions(InjuredController& controller) const {
    // Walk our own list to the end whatever the transitions do to the controller: a decision's
    // side effects must happen every frame it is listed, not only until one fires.
    for (const UnitTransition& t : unitTransitions) {
        bool answer = t.decision->Decide(controller);
        controller.TransitionToState(answer ? t.trueState : t.falseState);
    }
}

}  // namespace hl::game
