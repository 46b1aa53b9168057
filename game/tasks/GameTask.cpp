#include "game/tasks/GameTask.h"

#include <cstddef>
#include <string>

#include "engine/core/Log.h"
#include "game/core/GameEvents.h"

namespace hl::game {

namespace {

// First entry of `type` in list order, or null.
ResourceUnit* FindFirst(std::vector<ResourceUnit>& list, game::ResourceType type) {
    for (ResourceUnit& unit : list) {
        if (unit.ResourceType() == type) return &unit;
    }
    return nullptr;
}

void ReportForeignType(const char* operation, game::ResourceType type) {
    log::Error("tasks", std::string(operation) + ": the global task needs no resource of type " +
                            std::to_string(static_cast<int>(type)) + "; the units are ignored");
}

}  // namespace

GameTask::GameTask(const Recipe& recipe)
    : productionPlace_(recipe.ProductionPlace()),
      newTech_(recipe.NewTech().TechnologyType()),
      needConstruct_(recipe.TaskType() == TaskType::Construction),
      getTaskStatus_(TaskStatus::InProgress),
      needConstructionPoint_(recipe.ConstructionPoint()),
      restConstructionPoint_(recipe.ConstructionPoint()),
      busySurvivors_(0) {
    const auto& needs = recipe.NecessaryResorces();
    necessaryResources_.reserve(needs.size());
    reservedResources_.reserve(needs.size());
    deliveredResources_.reserve(needs.size());
    for (const ResourceUnit& need : needs) {
        necessaryResources_.push_back(need.Clone());
        reservedResources_.emplace_back(need.ResourceType(), 0);
        deliveredResources_.emplace_back(need.ResourceType(), 0);
    }
}

void GameTask::TaskProgress(game::ResourceType type, int count) {
    ResourceUnit* delivered = FindFirst(deliveredResources_, type);
    ResourceUnit* reserved = FindFirst(reservedResources_, type);
    // A survivor may still be carrying units for a task that has since been replaced; counting
    // them against a need this task does not have would corrupt the lists, so they are dropped.
    if (delivered == nullptr || reserved == nullptr) {
        ReportForeignType("TaskProgress", type);
        return;
    }
    delivered->SetResourceCount(delivered->ResourceCount() + count);
    reserved->SetResourceCount(reserved->ResourceCount() - count);
}

void GameTask::ReservResource(game::ResourceType type, int count) {
    ResourceUnit* reserved = FindFirst(reservedResources_, type);
    if (reserved == nullptr) {
        ReportForeignType("ReservResource", type);
        return;
    }
    reserved->SetResourceCount(reserved->ResourceCount() + count);
}

void GameTask::ProgressConstruction() {
    if (getTaskStatus_ == TaskStatus::Complite) return;
    --restConstructionPoint_;
    if (restConstructionPoint_ > 0) return;
    // The status changes before anyone hears of it, so a listener that asks sees a finished task.
    getTaskStatus_ = TaskStatus::Complite;
    // A listener may replace the player's current task, which is this very record: nothing
    // below may read a member once the first event is out.
    GameTaskComplite.Raise(newTech_);
    GameManagerEvents::CompliteGlobalTask.Raise();
}

bool GameTask::CanStartConstruction() const {
    for (std::size_t i = 0; i < necessaryResources_.size(); ++i) {
        if (deliveredResources_.at(i).ResourceCount() < necessaryResources_[i].ResourceCount()) return false;
    }
    return true;
}

bool GameTask::CanReserve() const {
    for (std::size_t i = 0; i < necessaryResources_.size(); ++i) {
        const int promisedOrHere = reservedResources_.at(i).ResourceCount() + deliveredResources_.at(i).ResourceCount();
        if (promisedOrHere < necessaryResources_[i].ResourceCount()) return true;
    }
    return false;
}

}  // namespace hl::game
