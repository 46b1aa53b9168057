#include "game/tasks/UnitTask.h"

#include <gtest/gtest.h>

namespace hl::game {
namespace {

TEST(UnitTask, NewSubTaskIsInProgressAndHandlesTheNeededType) {
    UnitTask task(ResourceType::Ore, 3, TechnologyType::Tower, UnitTaskType::DeliveryToConstruction, UnitTaskClass::Global);
    EXPECT_EQ(task.NeedResources(), ResourceUnit(ResourceType::Ore, 3));
    EXPECT_EQ(task.CurrentResource(), ResourceType::Ore);
    EXPECT_EQ(task.GetTaskTarget(), TechnologyType::Tower);
    EXPECT_EQ(task.GetTaskStatus(), TaskStatus::InProgress);
    EXPECT_EQ(task.GetCollectedCount(), 0);
    EXPECT_EQ(task.GetTaskType(), UnitTaskType::DeliveryToConstruction);
    EXPECT_EQ(task.GetTaskClass(), UnitTaskClass::Global);

    // Ore becomes iron on the way; the need itself stays what was asked for.
    task.SetCurrentResource(ResourceType::Iron);
    task.ChangeCollectedCount(3);
    task.ChangeCollectedCount(-1);
    EXPECT_EQ(task.GetCollectedCount(), 2);
    EXPECT_EQ(task.NeedResources().ResourceType(), ResourceType::Ore);
    task.ClearCollectedCount();
    EXPECT_EQ(task.GetCollectedCount(), 0);
}

TEST(UnitTask, ZeroedTaskIsNotInProgress) {
    // What a save holds for a survivor without a task.
    const UnitTask none;
    EXPECT_EQ(none.GetTaskStatus(), TaskStatus::None);
    EXPECT_EQ(none.NeedResources(), ResourceUnit());
    EXPECT_EQ(none.GetTaskType(), UnitTaskType::None);
    EXPECT_EQ(none.GetTaskClass(), UnitTaskClass::None);
}

}  // namespace
}  // namespace hl::game
