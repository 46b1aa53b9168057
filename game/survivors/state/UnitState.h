#pragma once
// UnitState: one state of a survivor's state machine: actions run every frame while it is
// current, then its transitions, each a decision with two target states.
//
// Frame step (UpdateState): every action in list order, then every transition in list order,
// with no early exit: each decision runs (with its side effects) and its picked target goes to
// the controller's TransitionToState at once. The list walked is always this state's, even
// after an earlier transition has changed the controller's current state, so the last
// transition whose target is not the remain state decides the next frame's state.
//
// States are owned by their graph (UnitStateGraph) and only referenced by controllers; the
// pointers inside a state point into the same graph and are never null once it has loaded.
#include <string>
#include <vector>

#include "game/survivors/state/UnitAction.h"

namespace hl::game {

class UnitState;

struct UnitTransition {
    const UnitDecision* decision = nullptr;
    UnitState* trueState = nullptr;
    UnitState* falseState = nullptr;
};

class UnitState {
public:
    explicit UnitState(std::string name = {}) : name_(std::move(name)) {}

    // The name the graph file gives the state; for messages and the debug view.
    const std::string& Name() const { return name_; }

    std::vector<const UnitAction*> unitActions;
    std::vector<UnitTransition> unitTransitions;

    void UpdateState(InjuredController& controller) const;

private:
    void DoActions(InjuredController& controller) const;
    void CheckTransitions(InjuredController& controller) const;

    std::string name_;
};

}  // namespace hl::game
