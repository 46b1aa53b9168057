#pragma once
// The sixteen decision kinds. Each answers with the result of one survivor controller
// operation, unchanged; several of those operations have side effects (see InjuredController.h).
#include "game/survivors/state/UnitAction.h"

namespace hl::game {

#define HL_UNIT_DECISION_KIND(Kind)                                \
    class Kind final : public UnitDecision {                       \
    public:                                                        \
        bool Decide(InjuredController& controller) const override; \
        template <class V>                                         \
        void Fields(V&) {}                                         \
    };

HL_UNIT_DECISION_KIND(ConstructionTaskDecision)    // IsConstructionTask
HL_UNIT_DECISION_KIND(DetailTaskDecision)          // IsDetailTask
HL_UNIT_DECISION_KIND(FinishUnloadingDecision)     // IsUnloaded
HL_UNIT_DECISION_KIND(FinishWarmDecision)          // IsWarmed
HL_UNIT_DECISION_KIND(HuntingTaskDecision)         // IsHuntingTask
HL_UNIT_DECISION_KIND(IronTaskDecision)            // IsIronTask
HL_UNIT_DECISION_KIND(MetalDeliverDecision)        // CanDeliverIron
HL_UNIT_DECISION_KIND(NeedChangeTargetDecision)    // HaveResourcesOnMap
HL_UNIT_DECISION_KIND(ResourceDeliverDecision)     // CanDeliverResource
HL_UNIT_DECISION_KIND(ResourceProcessingDecision)  // CanProcessingResource
HL_UNIT_DECISION_KIND(ResourceSmelterDecision)     // CanSmeltResource
HL_UNIT_DECISION_KIND(ResourceUnloadingDecision)   // CanStartUnloading
HL_UNIT_DECISION_KIND(SimpleTaskDecision)          // IsSimpleTask
HL_UNIT_DECISION_KIND(TaskCompliteDecision)        // IsTaskCoplite
HL_UNIT_DECISION_KIND(UnitFreezDecision)           // NeedToWarm
HL_UNIT_DECISION_KIND(UnitHaveTaskDecision)        // HaveTask

#undef HL_UNIT_DECISION_KIND

}  // namespace hl::game
