#pragma once
// UnitTask: one survivor's sub-task, handed out by the task dispatcher and saved with the
// survivor. It is the survivor's memory of what it is doing; the dispatcher keeps no list of
// them, so everything needed to resume after a restart lives here.
#include "game/core/Types.h"
#include "game/tasks/ResourceUnit.h"

namespace hl::game {

class UnitTask {
public:
    // Every field zero: what a save holds for "no task". Its status is None, not InProgress.
    UnitTask() = default;

    // A fresh sub-task: status InProgress, nothing collected, handling the needed type.
    UnitTask(game::ResourceType type, int count, TechnologyType target, UnitTaskType kind, UnitTaskClass taskClass)
        : needResources_(type, count),
          currentResource_(type),
          getTaskTarget_(target),
          getTaskStatus_(TaskStatus::InProgress),
          getTaskType_(kind),
          getTaskClass_(taskClass) {}

    // Type and units this sub-task is about; (None, 0) for construction work.
    const ResourceUnit& NeedResources() const { return needResources_; }
    // What the survivor handles now: changes when ore becomes iron and iron becomes details.
    game::ResourceType CurrentResource() const { return currentResource_; }
    // Building where the units go: the global task's site or the warehouse's technology.
    TechnologyType GetTaskTarget() const { return getTaskTarget_; }
    TaskStatus GetTaskStatus() const { return getTaskStatus_; }
    // Units carried or processed so far.
    int GetCollectedCount() const { return getCollectedCount_; }
    UnitTaskType GetTaskType() const { return getTaskType_; }
    UnitTaskClass GetTaskClass() const { return getTaskClass_; }

    // Anyone may finish a sub-task; the survivor does when it is done.
    void SetTaskStatus(TaskStatus status) { getTaskStatus_ = status; }
    // n may be negative: one unit less for every unit unloaded.
    void ChangeCollectedCount(int n) { getCollectedCount_ += n; }
    void ClearCollectedCount() { getCollectedCount_ = 0; }
    void SetCurrentResource(game::ResourceType type) { currentResource_ = type; }
    // The sub-task now owes only `count` units of its type (a part was delivered already).
    void SetNeedCount(int count) { needResources_.SetResourceCount(count); }

    friend bool operator==(const UnitTask&, const UnitTask&) = default;

    template <class V>
    void Fields(V& v) {
        v("NeedResources", needResources_);
        v("CurrentResource", currentResource_);
        v("GetTaskTarget", getTaskTarget_);
        v("GetTaskStatus", getTaskStatus_);
        v("GetCollectedCount", getCollectedCount_);
        v("GetTaskType", getTaskType_);
        v("GetTaskClass", getTaskClass_);
    }

private:
    ResourceUnit needResources_;
    game::ResourceType currentResource_ = game::ResourceType::None;
    TechnologyType getTaskTarget_ = TechnologyType::None;
    TaskStatus getTaskStatus_ = TaskStatus::None;
    int getCollectedCount_ = 0;
    UnitTaskType getTaskType_ = UnitTaskType::None;
    UnitTaskClass getTaskClass_ = UnitTaskClass::None;
};

}  // namespace hl::game
