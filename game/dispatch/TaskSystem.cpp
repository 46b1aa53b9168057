/*
 * Turns the survivors' reports into progress of one global task, and their requests for work into
 * reservations. Reports arrive as events, change globalTask_ and end in TargetBuildingReaction,
 * which passes the new state to the site and the display. Requests enter through GetSubTask, which
 * weighs the site against the warehouses and books the units or cells before it returns the
 * sub-task. The next request is therefore decided on counts that already include the previous one.
 */
#include "game/dispatch/TaskSystem.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RecycledMemory.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/player/Injured.h"
#include "game/tools/VideoMakerEvents.h"
#include "game/world/BuildingController.h"

namespace hl::game {

void TaskSystem::OnCreated() {
    if (dependencyContainerSO) dependencyContainerSO->SetGlobalTaskSystem(this);
    GameManagerEvents::PlayerLoadedAction.Subscribe<&TaskSystem::PlayerLoadingReaction>(this);
}

void TaskSystem::OnEnabled() {
    TaskProgress.Subscribe<&TaskSystem::TaskProgressReaction>(this);
    TaskConstructionProgress.Subscribe<&TaskSystem::TaskConstructionProgressReaction>(this);
    GameTask::GameTaskComplite.Subscribe<&TaskSystem::TaskCompliteReaction>(this);
    VideoMakerEvents::StartTaskAction.Subscribe<&TaskSystem::StartSpecialTask>(this);
}

void TaskSystem::OnDisabled() {
    GameManagerEvents::PlayerLoadedAction.Unsubscribe<&TaskSystem::PlayerLoadingReaction>(this);
    TaskProgress.Unsubscribe<&TaskSystem::TaskProgressReaction>(this);
    TaskConstructionProgress.Unsubscribe<&TaskSystem::TaskConstructionProgressReaction>(this);
    GameTask::GameTaskComplite.Unsubscribe<&TaskSystem::TaskCompliteReaction>(this);
    VideoMakerEvents::StartTaskAction.Unsubscribe<&TaskSystem::StartSpecialTask>(this);
}

// ---------------------------------------------------------------------------------------------
// The global task
// ---------------------------------------------------------------------------------------------

void TaskSystem::PlayerLoadingReaction() {
    // The saved task resumes with its reserved and delivered counts.
    globalTask_ = ThePlayer().CurrentTask();
    // A configured sequence takes precedence over the saved task: the entry at etap replaces it,
    // unless that technology has no further recipe, in which case the saved task stays.
    if (!autoTechs.empty()) {
        try {
            SetNextTask();
        } catch (const std::out_of_range& e) {
            log::Error("tasks", e.what());
            return;
        }
    }
    // For a resumed task this is the first notice the site gets; a task just started by the
    // sequence has already been announced by SetNewTask.
    TargetBuildingReaction();
}

void TaskSystem::SetNewTask(const Recipe& recipe) {
    globalTask_ = std::make_shared<GameTask>(recipe);
    ThePlayer().SetCurrentTask(globalTask_);
    TargetBuildingReaction();
}

// Throws for a position outside the sequence: with three entries 0 to 2 are accepted and 3 throws.
// PlayerLoadingReaction catches it, while TaskCompliteReaction tests the range beforehand.
void TaskSystem::SetNextTask() {
    if (etap < 0 || static_cast<std::size_t>(etap) >= autoTechs.size())
        throw std::out_of_range("the automatic sequence has no entry at position " + std::to_string(etap) + " (it has " +
                                std::to_string(autoTechs.size()) + ")");
    StartNextLevelOf(autoTechs[static_cast<std::size_t>(etap)]);
}

void TaskSystem::StartSpecialTask() { StartNextLevelOf(autoTech); }

bool TaskSystem::StartNextLevelOf(TechnologyType type) {
    const Technology& current = ThePlayer().GetPlayerTechnology(type);
    std::optional<Recipe> copy =
        Recipe::GetRecipeCopy(recipeStorageSO ? recipeStorageSO->GetNextLevelRecipe(current) : nullptr);
    if (!copy) {
        // A scene naming a technology without a further level is a data mistake; the current
        // task stays rather than the game stopping.
        log::Error("tasks", "no recipe for level " + std::to_string(current.TechnologyLevel() + 1) + " of technology " +
                                std::to_string(static_cast<int>(type)) + "; the global task stays as it is");
        return false;
    }
    // The task is replaced before the event goes out, so a listener that asks for the global task
    // finds the new one.
    SetNewTask(*copy);
    GameManagerEvents::SelectNewGlobalTask.Raise();
    return true;
}

// The common last step of every change to the task. A finished task still passes, so the site
// hears of the completion; a missing building skips only the site, and the display is refreshed
// all the same.
void TaskSystem::TargetBuildingReaction() {
    if (!globalTask_ || globalTask_->GetTaskStatus() == TaskStatus::None) return;
    if (dependencyContainerSO)
        if (BuildingController* site = dependencyContainerSO->GetBuilding(globalTask_->ProductionPlace()))
            site->ReactToGlobalTask(*globalTask_);
    TaskProgressAction.Raise();
}

void TaskSystem::TaskProgressReaction(ResourceType type) {
    if (!globalTask_) return;
    globalTask_->TaskProgress(type, 1);
    TargetBuildingReaction();
}

void TaskSystem::TaskConstructionProgressReaction() {
    if (!globalTask_) return;
    // Keeps the task alive even if the completion handler replaces it during this blow.
    std::shared_ptr<GameTask> task = globalTask_;
    task->ProgressConstruction();
    // After the completing blow globalTask_ may already be the next task, so this reports
    // whichever is current, not necessarily the one that took the blow.
    TargetBuildingReaction();
}

void TaskSystem::TaskCompliteReaction(TechnologyType tech) {
    // The level has to rise before the next task is chosen, because StartNextLevelOf derives the
    // recipe from the player's current level. If a sequence names the same technology twice, the
    // second entry would otherwise ask for the level just finished.
    ThePlayer().AddUpgradeTechnology(tech, true);
    ++etap;
    // With two entries, the first completion moves etap from 0 to 1 and starts the second; the
    // next makes it 2, nothing new starts and the finished task stays current.
    if (etap >= 0 && static_cast<std::size_t>(etap) < autoTechs.size()) SetNextTask();
    TargetBuildingReaction();
}

bool TaskSystem::CanStartConstruction() const { return globalTask_ && globalTask_->CanStartConstruction(); }

bool TaskSystem::IsTaskComplite() const {
    return !globalTask_ || globalTask_->GetTaskStatus() != TaskStatus::InProgress;
}

// ---------------------------------------------------------------------------------------------
// Sub-tasks
// ---------------------------------------------------------------------------------------------

int TaskSystem::MaxBusyInjured() const {
    static const GameBaseParameters defaults{};
    return (gameStorageSO ? gameStorageSO->GameBaseParameters() : defaults).MaxBusyInjured();
}

int TaskSystem::BackpackLimit(int backPackSize, ResourceType type) const {
    const Resource* resource = resourceStorageSO ? resourceStorageSO->GetConcreteResource(type) : nullptr;
    // A resource missing from the catalogue takes the size a new catalogue entry has.
    int size = resource ? resource->ResourceSize() : Resource().ResourceSize();
    // Guards the division below, which rounds down: a pack of 10 holds 3 units of size 3, and a
    // unit larger than the pack gives 0.
    if (size <= 0) return 0;
    return backPackSize / size;
}

// Sub-tasks come from the recycled pool: every survivor takes one per trip.
std::shared_ptr<UnitTask> TaskSystem::GetSubTask(int backPackSize) {
    GameTask* task = globalTask_.get();
    const bool globalWork = task && task->GetTaskStatus() == TaskStatus::InProgress && task->BusySurvivors() < MaxBusyInjured();
    // The hard limit was tested above; this is the softer share. With 8 survivors taken in, 3
    // keepers and a limit of 7, the site takes 5 first, and the sixth is offered a warehouse
    // before the site.
    if (globalWork && task->BusySurvivors() < GlobalWorkersWanted()) {
        if (auto sub = GetGlobalSubTask(*task, backPackSize)) return sub;
        return GetSimplTask(backPackSize);
    }
    // A successful call has already reserved warehouse cells, so its result must be handed out and
    // not dropped.
    std::shared_ptr<UnitTask> simple = GetSimplTask(backPackSize);
    // A survivor kept for the warehouses that finds them full helps at the site instead of idling.
    if (simple || !globalWork) return simple;
    return GetGlobalSubTask(*task, backPackSize);
}

std::shared_ptr<UnitTask> TaskSystem::GetGlobalSubTask(GameTask& task, int backPackSize) {
    // The survivor lowers it again when it has unloaded; builders stay counted.
    task.SetBusySurvivors(task.BusySurvivors() + 1);
    if (!task.CanReserve())
        return MakeRecycled<UnitTask>(ResourceType::None, 0, task.ProductionPlace(), UnitTaskType::Construction,
                                      UnitTaskClass::Global);
    const auto& needed = task.NecessaryResources();
    // The needed, reserved and delivered lists are read by the same index, so they must match
    // entry by entry; at() throws if one is shorter. The first entry still short of units wins,
    // which makes the recipe's order the delivery order.
    for (std::size_t i = 0; i < needed.size(); ++i) {
        ResourceType type = needed[i].ResourceType();
        int remaining = needed[i].ResourceCount() - task.ReservedResources().at(i).ResourceCount() -
                        task.DeliveredResources().at(i).ResourceCount();
        if (remaining < 1) continue;
        int limit = BackpackLimit(backPackSize, type);
        // With 10 needed, 4 delivered and 3 reserved, 3 remain; a pack that holds 2 takes 2, and
        // the next survivor finds 1.
        int count = remaining > limit ? limit : remaining;
        task.ReservResource(type, count);
        return MakeRecycled<UnitTask>(type, count, task.ProductionPlace(), UnitTaskType::DeliveryToConstruction,
                                      UnitTaskClass::Global);
    }
    return nullptr;
}

int TaskSystem::GlobalWorkersWanted() const {
    static const GameBaseParameters defaults{};
    const int keepers = (gameStorageSO ? gameStorageSO->GameBaseParameters() : defaults).WarehouseKeepers();
    // Without keepers the share equals the hard limit, so the site comes first right up to it.
    if (keepers <= 0) return MaxBusyInjured();
    int takenIn = 0;
    for (const auto& survivor : ThePlayer().Injureds())
        if (survivor && survivor->IsActive()) ++takenIn;
    // At least one survivor is left for the site: 2 taken in with 3 keepers would give -1. The
    // result may exceed MaxBusyInjured, which GetSubTask tests separately.
    return std::max(1, takenIn - keepers);
}

// Warehouses are tried in the player's order, and the first with a free cell takes the whole trip,
// even if a later one has more room.
std::shared_ptr<UnitTask> TaskSystem::GetSimplTask(int backPackSize) {
    for (const auto& warehouse : ThePlayer().PlayerWarehouses()) {
        if (warehouse->FreeCells() < 1) continue;
        int limit = BackpackLimit(backPackSize, warehouse->GetResourceType());
        int count = warehouse->FreeCells() > limit ? limit : warehouse->FreeCells();
        // Cells are booked at the start of the trip. With 5 free and a pack of 3, this survivor
        // books 3 and the next can book only 2.
        warehouse->ReserveSpace(count);
        return MakeRecycled<UnitTask>(warehouse->GetResourceType(), count, warehouse->GetTechnologyType(),
                                      UnitTaskType::DeliveryToWarehouse, UnitTaskClass::Simple);
    }
    return nullptr;
}

}  // namespace hl::game
