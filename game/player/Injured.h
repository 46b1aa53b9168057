#pragma once
// Injured: one survivor's persistent state: look, last stored position, sub-task, frozen points,
// what it is doing and whether the player has taken it into the camp.
//
// The sub-task is shared with whoever works on it (the survivor's controller changes its counts
// in place); "no task" is a null pointer. The record is not copyable: RemoveInjuredAction
// belongs to this one survivor.
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/core/Types.h"
#include "game/tasks/UnitTask.h"

namespace hl::game {

class Injured {
public:
    // Raised when the survivor is handed out of the camp (its controller removes it from the
    // scene). Not saved.
    hl::Event<> RemoveInjuredAction;

    Injured() = default;  // all zero, no task; the save reader fills it
    // A survivor at the origin without a task, frozen (state Froze) with `freez` points.
    Injured(InjuredType type, int freez, bool active);
    Injured(const Injured&) = delete;
    Injured& operator=(const Injured&) = delete;

    InjuredType GetInjuredType() const { return injuredType_; }
    const Vec3& InjuredPosition() const { return injuredPosition_; }
    const std::shared_ptr<UnitTask>& InjuredTask() const { return injuredTask_; }
    int FrozenPoint() const { return frozenPoint_; }
    InjuredState GetInjuredState() const { return injuredState_; }
    bool IsActive() const { return isActive_; }

    void SetInjuredState(InjuredState state) { injuredState_ = state; }
    void Activate() { isActive_ = true; }
    void SavePosition(const Vec3& position) { injuredPosition_ = position; }
    void SetNewTask(std::shared_ptr<UnitTask> task) { injuredTask_ = std::move(task); }  // null allowed
    // One more frozen point; there is no upper bound.
    void Freezing() { ++frozenPoint_; }
    // Only a survivor taken into the camp warms up; never below 0.
    void Heat(int heat);

    template <class V>
    void Fields(V& v) {
        v("GetInjuredType", injuredType_);
        v("InjuredPosition", injuredPosition_);
        v("InjuredTask", injuredTask_);
        v("FrozenPoint", frozenPoint_);
        v("GetInjuredState", injuredState_);
        v("IsActive", isActive_);
    }

private:
    InjuredType injuredType_ = InjuredType::Alpha;
    Vec3 injuredPosition_{0.0f, 0.0f, 0.0f};
    std::shared_ptr<UnitTask> injuredTask_;
    int frozenPoint_ = 0;
    InjuredState injuredState_ = InjuredState::None;
    bool isActive_ = false;
};

}  // namespace hl::game
