#pragma once
// The sixteen action kinds. Each is one call of the survivor controller operation of the same
// meaning; see InjuredController.h for what the operation does and when it acts.
#include "game/survivors/state/UnitAction.h"

namespace hl::game {

#define HL_UNIT_ACTION_KIND(Kind)                               \
    class Kind final : public UnitAction {                      \
    public:                                                     \
        void Act(InjuredController& controller) const override; \
        template <class V>                                      \
        void Fields(V&) {}                                      \
    };

HL_UNIT_ACTION_KIND(DeliverToProcessing)        // DeliverToProcessing: to the forge with the load
HL_UNIT_ACTION_KIND(DeliverToSmelterAction)     // DeliverToSmelter: to the smelter with the load
HL_UNIT_ACTION_KIND(EnterDeffaultStateAction)   // EnterToDeffaultState: back to Move, no target
HL_UNIT_ACTION_KIND(FindHuntingTarget)          // SelectHuntingTarget: food/skin node, else an animal
HL_UNIT_ACTION_KIND(FindResourceAction)         // SelectResource: nearest node of the wanted resource
HL_UNIT_ACTION_KIND(HuntingAction)              // TryStartHunt
HL_UNIT_ACTION_KIND(StartProcessingAction)      // TryStartProcessing: forge iron into details
HL_UNIT_ACTION_KIND(StartSmeltingAction)        // TryStartSmelting: smelt ore into iron
HL_UNIT_ACTION_KIND(StartWarmAction)            // TrySartWarm: warm at the hearth
HL_UNIT_ACTION_KIND(UnitCollectAction)          // TryStartCollect
HL_UNIT_ACTION_KIND(UnitConstructionAction)     // TryStartConstruction
HL_UNIT_ACTION_KIND(UnitDeliverToTargetAction)  // DeliverToUnload: to the sub-task's building
HL_UNIT_ACTION_KIND(UnitGoToHearthAction)       // GoToWarm
HL_UNIT_ACTION_KIND(UnitMoveAction)             // Move: steer the agent, or park
HL_UNIT_ACTION_KIND(UnitStartUnloadingAction)   // TryStartUnloading
HL_UNIT_ACTION_KIND(WaitConstructionAction)     // TryWait: stop at the site and wait

#undef HL_UNIT_ACTION_KIND

}  // namespace hl::game
