// One call each: the kinds carry no logic of their own, so a graph can be rewired freely.
#include "game/survivors/InjuredController.h"
#include "game/survivors/state/UnitActionKinds.h"
#include "game/survivors/state/UnitDecisionKinds.h"

namespace hl::game {

// The inner call is the controller's own method of the same name, not a recursion into this class.
// Act is const, so what a step changes lives in the controller and not in the step.
void DeliverToProcessing::Act(InjuredController& c) const { c.DeliverToProcessing(); }
void DeliverToSmelterAction::Act(InjuredController& c) const { c.DeliverToSmelter(); }
void EnterDeffaultStateAction::Act(InjuredController& c) const { c.EnterToDeffaultState(); }
void FindHuntingTarget::Act(InjuredController& c) const { c.SelectHuntingTarget(); }
void FindResourceAction::Act(InjuredController& c) const { c.SelectResource(); }
// Act returns nothing, so the step itself cannot tell its caller whether the hunt began.
void HuntingAction::Act(InjuredController& c) const { c.TryStartHunt(); }
void StartProcessingAction::Act(InjuredController& c) const { c.TryStartProcessing(); }
void StartSmeltingAction::Act(InjuredController& c) const { c.TryStartSmelting(); }
// The spelling TrySartWarm is the controller's method name and has to match it.
void StartWarmAction::Act(InjuredController& c) const { c.TrySartWarm(); }
void UnitCollectAction::Act(InjuredController& c) const { c.TryStartCollect(); }
void UnitConstructionAction::Act(InjuredController& c) const { c.TryStartConstruction(); }
// Delivery and unloading are separate steps: this one calls DeliverToUnload, while
// UnitStartUnloadingAction calls TryStartUnloading.
void UnitDeliverToTargetAction::Act(InjuredController& c) const { c.DeliverToUnload(); }
// Calls only GoToWarm; the warming itself is requested by StartWarmAction.
void UnitGoToHearthAction::Act(InjuredController& c) const { c.GoToWarm(); }
void UnitMoveAction::Act(InjuredController& c) const { c.Move(); }
void UnitStartUnloadingAction::Act(InjuredController& c) const { c.TryStartUnloading(); }
void WaitConstructionAction::Act(InjuredController& c) const { c.TryWait(); }

// Decisions pass the controller's answer on without negating it, so true means exactly what the
// called method means by true.
bool ConstructionTaskDecision::Decide(InjuredController& c) const { return c.IsConstructionTask(); }
bool DetailTaskDecision::Decide(InjuredController& c) const { return c.IsDetailTask(); }
bool FinishUnloadingDecision::Decide(InjuredController& c) const { return c.IsUnloaded(); }
// IsWarmed and the NeedToWarm used by UnitFreezDecision are separate queries; neither is computed
// here as the opposite of the other.
bool FinishWarmDecision::Decide(InjuredController& c) const { return c.IsWarmed(); }
bool HuntingTaskDecision::Decide(InjuredController& c) const { return c.IsHuntingTask(); }
bool IronTaskDecision::Decide(InjuredController& c) const { return c.IsIronTask(); }
bool MetalDeliverDecision::Decide(InjuredController& c) const { return c.CanDeliverIron(); }
// True when HaveResourcesOnMap is true; the current target is not passed or compared here.
bool NeedChangeTargetDecision::Decide(InjuredController& c) const { return c.HaveResourcesOnMap(); }
bool ResourceDeliverDecision::Decide(InjuredController& c) const { return c.CanDeliverResource(); }
bool ResourceProcessingDecision::Decide(InjuredController& c) const { return c.CanProcessingResource(); }
bool ResourceSmelterDecision::Decide(InjuredController& c) const { return c.CanSmeltResource(); }
// Asks whether unloading can start, whereas FinishUnloadingDecision asks whether it is done.
bool ResourceUnloadingDecision::Decide(InjuredController& c) const { return c.CanStartUnloading(); }
bool SimpleTaskDecision::Decide(InjuredController& c) const { return c.IsSimpleTask(); }
bool TaskCompliteDecision::Decide(InjuredController& c) const { return c.IsTaskCoplite(); }
bool UnitFreezDecision::Decide(InjuredController& c) const { return c.NeedToWarm(); }
bool UnitHaveTaskDecision::Decide(InjuredController& c) const { return c.HaveTask(); }

}  // namespace hl::game
