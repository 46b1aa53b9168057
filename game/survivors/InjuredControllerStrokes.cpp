// Work strokes and ends of work cycles, called back by the work animations: a stroke moves
// resources (node -> load -> site or warehouse), the end of a cycle decides whether to go on.
#include <algorithm>

#include "game/core/DependencyContainer.h"
#include "game/dispatch/TaskSystem.h"
#include "game/player/Injured.h"
#include "game/player/Player.h"
#include "game/survivors/InjuredController.h"
#include "game/survivors/InjuredControllerNodeWork.h"
#include "game/tasks/GameTask.h"
#include "game/world/ResourceController.h"

namespace hl::game {

// Runs at the stroke of a work cycle, before FinishOperation ends that cycle, so the counts
// changed here are the ones FinishOperation tests. The record's state picks the work; in a state
// without a case the stroke only plays its sound.
void InjuredController::Raise() {
    PlaySound(instrumentSound);
    UnitTask* task = Task();
    switch (State()) {
        case InjuredState::Collect: {
            ResourceController* node = currentTargetRersource.Get();
            if (!task || !node) return;
            ResourceType carried = task->CurrentResource();
            // Food and skin come faster with the Hunting level, other loads with the Instruments
            // level.
            int level = carried == ResourceType::Food || carried == ResourceType::Skin ? Level(TechnologyType::Hunting)
                                                                                       : Level(TechnologyType::Instruments);
            // A stroke takes level + 1 units, capped by the backpack size and by what the sub-task
            // still lacks: with 10 wanted, 8 collected, a backpack of 5 and level 3, it takes
            // min(2, min(5, 4)) = 2.
            int power = std::min(task->NeedResources().ResourceCount() - task->GetCollectedCount(),
                                 std::min(BackpackSize(), level + 1));
            // The node may hold fewer units than asked for, so the reservation and the load both
            // change by what was really taken. The reservation stops at 0 if more is taken than
            // was reserved.
            int taken = nodework::Collect(*node, power, ThePlayer());
            nodeReserved = std::max(0, nodeReserved - taken);
            task->ChangeCollectedCount(taken);
            ShowBackpack();
            break;
        }
        case InjuredState::Construction:
            if (TaskSystem::TaskConstructionProgress.HasSubscribers()) TaskSystem::TaskConstructionProgress.Raise();
            break;
        case InjuredState::Unloading: {
            if (!task) return;
            // One unit leaves the load per stroke, and the same unit is credited below to the
            // warehouse or to the construction task.
            task->ChangeCollectedCount(-1);
            ShowBackpack();
            ResourceType wanted = task->NeedResources().ResourceType();
            if (task->GetTaskType() == UnitTaskType::DeliveryToWarehouse) {
                if (Player* player = ThePlayer()) player->DeliverToWarehouse(wanted);
            } else if (task->GetTaskType() == UnitTaskType::DeliveryToConstruction) {
                if (TaskSystem::TaskProgress.HasSubscribers()) TaskSystem::TaskProgress.Raise(wanted);
            }
            break;
        }
        case InjuredState::Smelting:
        case InjuredState::Processing:
            if (!task) return;
            // The load was set to the product with a count of 0 when the stage began, so each
            // stroke adds one finished unit.
            task->ChangeCollectedCount(1);
            ShowBackpack();
            break;
        case InjuredState::Hunting:
            // With the animal gone there is nothing to hit, so the work animation is stopped at
            // once.
            if (ResourceController* node = currentTargetRersource.Get()) nodework::Hunt(*node);
            else if (auto* anim = Anim()) anim->StopOperation();
            break;
        default: break;
    }
}

// Decides at the end of a cycle whether to start the same tool again or to stop and move the
// record on.
void InjuredController::FinishOperation() {
    UnitTask* task = Task();
    SurvivorAnimationDriver* anim = Anim();
    auto stop = [anim] {
        if (anim) anim->StopOperation();
    };
    auto goOn = [this, anim] {
        if (anim) anim->StartOperation(currentTool);
    };
    switch (State()) {
        case InjuredState::Collect: {
            ResourceController* node = currentTargetRersource.Get();
            // Collecting ends with a full load, a vanished node or one that can give no more; a
            // partly filled load is kept.
            if (task && task->GetCollectedCount() < task->NeedResources().ResourceCount() && node &&
                nodework::CanContinueCollect(*node)) {
                goOn();
            } else {
                DropNodeTarget();
                stop();
                SetState(InjuredState::Move);
            }
            break;
        }
        case InjuredState::Construction: {
            TaskSystem* tasks = dependencyContainerSO ? dependencyContainerSO->GlobalTaskSystem() : nullptr;
            // The shared global task decides when building is over, not this survivor's strokes.
            // Until then the animation is neither restarted nor stopped here.
            if (task && tasks && tasks->IsTaskComplite()) {
                task->SetTaskStatus(TaskStatus::Complite);
                stop();
                taskTimer = 0;
            }
            break;
        }
        case InjuredState::Unloading:
            if (task && task->GetCollectedCount() != 0) {
                goOn();
            } else {
                stop();
                if (task) EndSubTask();
            }
            break;
        case InjuredState::Smelting:
        case InjuredState::Processing:
            // The test is for equality, which works because strokes add one at a time: with 3
            // wanted, the cycles ending at 1 and 2 go on and the one ending at 3 stops.
            if (task && task->GetCollectedCount() != task->NeedResources().ResourceCount()) {
                goOn();
            } else {
                stop();
                SetState(InjuredState::Move);
            }
            break;
        case InjuredState::Hunting: {
            ResourceController* node = currentTargetRersource.Get();
            if (node && node->CanContinueHunt()) {
                goOn();
            } else {
                stop();
                SetState(InjuredState::Move);
            }
            break;
        }
        default: break;
    }
}

// Needs a current sub-task, which the caller must check, as it is used without a null test.
void InjuredController::EndSubTask() {
    UnitTask* task = Task();
    task->SetTaskStatus(TaskStatus::Complite);
    // Only a sub-task of the Global class gives back a place in the global task's count of busy
    // survivors.
    if (task->GetTaskClass() == UnitTaskClass::Global) {
        TaskSystem* tasks = dependencyContainerSO ? dependencyContainerSO->GlobalTaskSystem() : nullptr;
        if (GameTask* global = tasks ? tasks->GetGlobalTask() : nullptr)
            global->SetBusySurvivors(global->BusySurvivors() - 1);
    }
    // Restarts the wait of newTaskTime before another sub-task may be requested.
    taskTimer = 0;
}

}  // namespace hl::game
