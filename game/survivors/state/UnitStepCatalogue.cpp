/*
 * Holds one list of action kinds and one of decision kinds, and derives from them the factories,
 * the name lists and the asset registration. Each list applies a macro given to it to every entry.
 * A function defines a small macro for its own purpose, expands the list with it and drops it
 * again, so one new entry reaches all of these uses.
 */
#include "game/survivors/state/UnitStepCatalogue.h"

#include "game/survivors/state/UnitActionKinds.h"
#include "game/survivors/state/UnitDecisionKinds.h"
#include "game/survivors/state/UnitStateGraph.h"

// The lists are laid out by hand: the formatter re-wraps them differently at each pass.
// clang-format off
#define HL_ACTION_KINDS(X)                                                                             \
    X(DeliverToProcessing) X(DeliverToSmelterAction) X(EnterDeffaultStateAction) X(FindHuntingTarget)  \
    X(FindResourceAction) X(HuntingAction) X(StartProcessingAction) X(StartSmeltingAction)             \
    X(StartWarmAction) X(UnitCollectAction) X(UnitConstructionAction) X(UnitDeliverToTargetAction)     \
    X(UnitGoToHearthAction) X(UnitMoveAction) X(UnitStartUnloadingAction) X(WaitConstructionAction)

// An entry must be a class declared in the kinds header. Its spelling is also the name that graph
// files use, so renaming a class means changing those files.
#define HL_DECISION_KINDS(X)                                                                                 \
    X(ConstructionTaskDecision) X(DetailTaskDecision) X(FinishUnloadingDecision) X(FinishWarmDecision)       \
    X(HuntingTaskDecision) X(IronTaskDecision) X(MetalDeliverDecision) X(NeedChangeTargetDecision)           \
    X(ResourceDeliverDecision) X(ResourceProcessingDecision) X(ResourceSmelterDecision)                      \
    X(ResourceUnloadingDecision) X(SimpleTaskDecision) X(TaskCompliteDecision) X(UnitFreezDecision)          \
    X(UnitHaveTaskDecision)
// clang-format on

namespace hl::game {

std::unique_ptr<UnitAction> MakeUnitAction(std::string_view kind) {
// Expands to one exact, case-sensitive test per kind, such as kind == "UnitMoveAction" returning a
// new UnitMoveAction.
#define HL_MAKE(K) \
    if (kind == #K) return std::make_unique<K>();
    HL_ACTION_KINDS(HL_MAKE)
#undef HL_MAKE
    return nullptr;
}

// Searches the decision list only, so the name of an action kind gives null here.
std::unique_ptr<UnitDecision> MakeUnitDecision(std::string_view kind) {
#define HL_MAKE(K) \
    if (kind == #K) return std::make_unique<K>();
    HL_DECISION_KINDS(HL_MAKE)
#undef HL_MAKE
    return nullptr;
}

const std::vector<std::string>& UnitActionKindNames() {
#define HL_NAME(K) #K,
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::string> names{HL_ACTION_KINDS(HL_NAME)};
#undef HL_NAME
    return names;
}

const std::vector<std::string>& UnitDecisionKindNames() {
#define HL_NAME(K) #K,
    static const std::vector<std::string> names{HL_DECISION_KINDS(HL_NAME)};
#undef HL_NAME
    return names;
}

void RegisterUnitStateKinds(hl::AssetKinds& kinds) {
// Registers each class under its own spelling, the same text the factories compare with.
#define HL_REGISTER(K) kinds.Register<K>(#K);
    HL_ACTION_KINDS(HL_REGISTER)
    HL_DECISION_KINDS(HL_REGISTER)
#undef HL_REGISTER
    kinds.Register<UnitStateGraph>("UnitStateGraph");
}

}  // namespace hl::game
