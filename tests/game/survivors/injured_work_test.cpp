// The work operations: how much is reserved and collected, unloading into warehouses and the
// site, smelting stages, and what a survivor leaving the camp gives back.
#include <gtest/gtest.h>

#include "game/tasks/GameTask.h"
#include "tests/game/survivors/injured_fixture.h"

namespace hl::game {
namespace {

using testing::SurvivorCamp;

// Drives the survivor controller by hand, one operation at a time, and reads the results from the
// sub-task, the survivor's record, the resource node, the warehouse and the global task. Camps
// come from SurvivorCamp, and Give hands out the sub-task an operation works on. A TryStart call
// moves the record into a working state, Raise carries out one stroke, and FinishOperation decides
// whether the work goes on or ends. Smelting and forging also depend on the controller's position,
// the stage already reached, which classifying the task sets. The last tests check that
// reservations and busy slots agree after a survivor leaves or is restored.
struct ReserveCase {
    const char* name;
    int backpackLevel, woodSize, wanted, load, freeAtNode;
    int reserved;
};

TEST(InjuredWorkTest, ChoosingANodeReservesWhatTheBackpackCanStillTake) {
    // The smallest limit wins. In the first row a capacity of 6 holds three units of size 2, but
    // with 1 of 3 already carried two are still wanted, so 2 are reserved. In the last row a
    // capacity of 3 cannot hold one unit of size 4, which gives 0.
    const ReserveCase cases[] = {
        {"backpack 6, size 2: room for 3, 2 still wanted", 3, 2, 3, 1, 10, 2},
        {"the backpack limits", 0, 1, 10, 0, 10, 3},
        {"the node's free units limit", 0, 1, 3, 0, 1, 1},
        {"a unit too big for the backpack reserves nothing", 0, 4, 3, 0, 10, 0},
    };
    for (const ReserveCase& c : cases) {
        SurvivorCamp camp;
        camp.resources = ResourceStorage({Resource(ResourceType::Wood, c.woodSize)});
        // Level 0 already carries 3, as the second row shows by stopping at 3 of 10 wanted; the
        // three upgrades of the first row bring it to 6.
        for (int i = 0; i < c.backpackLevel; ++i) camp.player().GetPlayerTechnology(TechnologyType::Backpack).UpgradeTechnology();
        ResourceController* tree = camp.AddNode(ResourceType::Wood, Vec3(5, 0, 0), 10);
        // Cuts the free units after the node was made with 10, so the third row shows that units
        // promised to others are not reserved a second time.
        tree->freeCount = c.freeAtNode;
        auto s = camp.AddSurvivor(Vec3(0, 0, 0));
        SurvivorCamp::Give(s, ResourceType::Wood, c.wanted, TechnologyType::Workbench, UnitTaskType::DeliveryToConstruction)
            .ChangeCollectedCount(c.load);
        ASSERT_TRUE(s.controller->IsSimpleTask());
        s.controller->SelectResource();
        // The reservation is read as the drop in the node's free units, since choosing a node
        // takes nothing out of it yet.
        EXPECT_EQ(c.freeAtNode - tree->freeCount, c.reserved) << c.name;
        // Holds in the last row as well: the node becomes the target and the axe is shown even
        // though nothing could be reserved.
        EXPECT_EQ(s.controller->currentTargetRersource.Get(), tree) << c.name;
        EXPECT_EQ(s.tools->shown, ToolType::Axe) << c.name;
    }
}

// levelOf is the technology the test upgrades, which need not be the one the stroke reads; that is
// how the food rows tell hunting from instruments. The length of loads also sets how many strokes
// are made.
struct StrokeCase {
    const char* name;
    ResourceType resource;
    TechnologyType levelOf;
    int level, wanted, atNode;
    std::vector<int> loads;  // after each stroke
};

TEST(InjuredWorkTest, CollectingStrokesTakeLevelPlusOneUpToWhatIsWantedAndWhatIsThere) {
    // A stroke takes level + 1 units, cut to what is still wanted and what the node has. With
    // instruments 2 and 4 wanted, the first stroke takes 3 and the second the last 1. In the stone
    // row the node holds 2, so the first stroke takes both and the second leaves the load at 2.
    const StrokeCase cases[] = {
        {"instruments 0: one per stroke", ResourceType::Wood, TechnologyType::Instruments, 0, 4, 10, {1, 2, 3, 4}},
        {"instruments 2: three, then the last one", ResourceType::Wood, TechnologyType::Instruments, 2, 4, 10, {3, 4}},
        {"food uses the hunting level", ResourceType::Food, TechnologyType::Hunting, 1, 3, 10, {2, 3}},
        {"food ignores the instruments level", ResourceType::Food, TechnologyType::Instruments, 2, 3, 10, {1, 2, 3}},
        {"a nearly empty node gives what it has", ResourceType::Stone, TechnologyType::Instruments, 2, 3, 2, {2, 2}},
    };
    for (const StrokeCase& c : cases) {
        // The larger starting backpack keeps its capacity from being the limit in the rows that
        // want 4 units.
        SurvivorCamp camp(R"({"BackPackStartingSize": 4})");
        for (int i = 0; i < c.level; ++i) camp.player().GetPlayerTechnology(c.levelOf).UpgradeTechnology();
        ResourceController* node = camp.AddNode(c.resource, Vec3(0, 0, 0), c.atNode);
        auto s = camp.AddSurvivor(Vec3(0, 0, 0));
        UnitTask& task =
            SurvivorCamp::Give(s, c.resource, c.wanted, TechnologyType::Workbench, UnitTaskType::DeliveryToConstruction);
        // The answer is dropped on purpose: the call is made for what classifying sets up before a
        // node is chosen.
        s.controller->IsSimpleTask();
        s.controller->currentResType = c.resource;
        s.controller->SelectResource();
        // Puts the target right beside the survivor, as if its walk had ended, so that collecting
        // can begin without running any frames.
        s.controller->currentTarget = Vec3(0.05f, 0, 0);
        s.controller->TryStartCollect();
        ASSERT_EQ(s.record->GetInjuredState(), InjuredState::Collect) << c.name;
        std::vector<int> loads;
        for (std::size_t i = 0; i < c.loads.size(); ++i) {
            s.controller->Raise();
            loads.push_back(task.GetCollectedCount());
        }
        EXPECT_EQ(loads, c.loads) << c.name;
        EXPECT_EQ(s.backpack->load, c.loads.back()) << c.name;
        (void)node;
    }
}

TEST(InjuredWorkTest, UnloadingIntoAWarehousePutsOneUnitPerStrokeAndCompletesAtTheEnd) {
    SurvivorCamp camp;
    auto wh = std::make_shared<PlayerWarehouse>(ResourceType::Wood, 10, TechnologyType::WoodWarehouse);
    // The space is promised before the delivery, as for a real warehouse task; the free cells at
    // the end show that the promise was used up by the strokes.
    wh->ReserveSpace(3);
    camp.player().AddWarehouse(wh);
    auto s = camp.AddSurvivor(Vec3(0, 0, 0));
    UnitTask& task = SurvivorCamp::Give(s, ResourceType::Wood, 3, TechnologyType::WoodWarehouse,
                                        UnitTaskType::DeliveryToWarehouse, UnitTaskClass::Simple);
    task.ChangeCollectedCount(3);
    // A busy count that this delivery did not cause. It must still be 2 at the end, because a
    // sub-task of the Simple class has no slot to give back.
    camp.tasks->GetGlobalTask()->SetBusySurvivors(2);
    s.controller->TryStartUnloading();
    ASSERT_EQ(s.record->GetInjuredState(), InjuredState::Unloading);
    for (int stroke = 1; stroke <= 3; ++stroke) {
        s.controller->Raise();
        EXPECT_EQ(wh->ResourceCells(), stroke);
        // Finishing after strokes 1 and 2 must leave the task open, as units are still on the
        // back. The finish after the third stroke stands outside the loop because that one
        // completes it.
        if (stroke < 3) {
            s.controller->FinishOperation();
            EXPECT_EQ(task.GetTaskStatus(), TaskStatus::InProgress);
        }
    }
    s.controller->FinishOperation();
    EXPECT_EQ(task.GetTaskStatus(), TaskStatus::Complite);
    EXPECT_TRUE(s.controller->IsUnloaded());
    EXPECT_EQ(camp.tasks->GetGlobalTask()->BusySurvivors(), 2) << "warehouse work never held a busy slot";
    // 10 cells less the 3 filled. Had the promise of 3 outlived the unloading, 4 would be left.
    EXPECT_EQ(wh->FreeCells(), 7);
}

TEST(InjuredWorkTest, AGlobalDeliveryGivesItsBusySlotBackWhenUnloaded) {
    SurvivorCamp camp;
    // Contrast with the warehouse test: this sub-task belongs to the global task, so completing it
    // must take the count from 2 to 1.
    camp.tasks->GetGlobalTask()->SetBusySurvivors(2);
    auto s = camp.AddSurvivor(Vec3(0, 0, 0));
    SurvivorCamp::Give(s, ResourceType::Wood, 1, TechnologyType::Workbench, UnitTaskType::DeliveryToConstruction)
        .ChangeCollectedCount(1);
    std::vector<ResourceType> delivered;
    // TaskProgress is shared by the whole program and the address of the local list is the
    // subscription's key, so it has to be unsubscribed before the list goes out of scope.
    TaskSystem::TaskProgress.SubscribeFn(&delivered, [&](ResourceType t) { delivered.push_back(t); });
    s.controller->TryStartUnloading();
    s.controller->Raise();
    s.controller->FinishOperation();
    TaskSystem::TaskProgress.UnsubscribeFn(&delivered);
    EXPECT_EQ(delivered, std::vector<ResourceType>{ResourceType::Wood});
    EXPECT_EQ(camp.tasks->GetGlobalTask()->BusySurvivors(), 1);
}

TEST(InjuredWorkTest, AFinishAskedForBeforeWorkBeganDoesNotEndTheNextWork) {
    // A warmed survivor that takes a task on its way from the hearth asks the animation to finish
    // while it walks; nothing consumes that until the next work begins.
    struct StartCase {
        const char* name;
        ResourceType resource;
        int load;
        void (InjuredController::*start)();
        InjuredState expected;
    };
    const StartCase cases[] = {
        {"unloading at the site", ResourceType::Wood, 2, &InjuredController::TryStartUnloading, InjuredState::Unloading},
        {"smelting ore", ResourceType::Iron, 2, &InjuredController::TryStartSmelting, InjuredState::Smelting},
    };
    for (const StartCase& c : cases) {
        SurvivorCamp camp;
        auto s = camp.AddSurvivor(Vec3(0, 0, 0));
        SurvivorCamp::Give(s, c.resource, 2, TechnologyType::Workbench, UnitTaskType::DeliveryToConstruction)
            .ChangeCollectedCount(c.load);
        // The stray request comes before the start. If starting did not drop it, the new operation
        // would be cut short at once, and cutShort would no longer be 0.
        s.anim->StopOperation();
        (s.controller->*c.start)();
        ASSERT_EQ(s.record->GetInjuredState(), c.expected) << c.name;
        EXPECT_EQ(s.anim->cutShort, 0) << c.name;
    }
}

TEST(InjuredWorkTest, SmeltingAndForgingHappenOnceEachAndInOrder) {
    SurvivorCamp camp;
    auto s = camp.AddSurvivor(Vec3(0, 0, 0));
    UnitTask& task = SurvivorCamp::Give(s, ResourceType::Detail, 2, TechnologyType::Workbench,
                                        UnitTaskType::DeliveryToConstruction);
    ASSERT_TRUE(s.controller->IsDetailTask());
    EXPECT_EQ(task.CurrentResource(), ResourceType::Ore);
    task.ChangeCollectedCount(2);
    // Forging is asked for while the load is still ore. The call must be refused without changing
    // the state, since the graph may ask at any moment.
    s.controller->TryStartProcessing();
    EXPECT_EQ(s.record->GetInjuredState(), InjuredState::Move) << "no forging before smelting";
    s.controller->TryStartSmelting();
    EXPECT_EQ(s.record->GetInjuredState(), InjuredState::Smelting);
    // Starting to smelt turns the carried resource into the product and sets the count to 0, so
    // from here the count means units smelted, with 2 as the goal.
    EXPECT_EQ(task.CurrentResource(), ResourceType::Iron);
    EXPECT_EQ(task.GetCollectedCount(), 0);
    s.controller->Raise();
    s.controller->FinishOperation();
    EXPECT_EQ(s.record->GetInjuredState(), InjuredState::Smelting) << "one of two smelted: go on";
    s.controller->Raise();
    s.controller->FinishOperation();
    EXPECT_EQ(s.record->GetInjuredState(), InjuredState::Move);
    // The stage reached, not the load, refuses this: two units are on the back again, yet a second
    // smelting would undo the first.
    s.controller->TryStartSmelting();
    EXPECT_EQ(s.record->GetInjuredState(), InjuredState::Move) << "smelting happened once already";
    s.controller->TryStartProcessing();
    EXPECT_EQ(s.record->GetInjuredState(), InjuredState::Processing);
    EXPECT_EQ(task.CurrentResource(), ResourceType::Detail);
}

// Classified again (after warming up, or on a restart), a survivor keeps the smelting and forging
// it has done; a load caught part-way through a stage goes back whole to that stage's start.
TEST(InjuredWorkTest, ClassifyingAgainKeepsTheSmeltingAndForgingAlreadyDone) {
    // A product count strictly between 0 and the 3 wanted means the stage was interrupted. Iron 1
    // of 3 becomes ore 3 at stage 0, and details 2 of 3 become iron 3 at stage 1. A full count
    // means the stage is done, while iron at 0 is a new task that begins with ore. Stage 1 is
    // smelted and stage 2 forged.
    struct Case {
        const char* what;
        ResourceType wanted, carried;
        int load;
        ResourceType carriedAfter;
        int loadAfter, stage;
    } cases[] = {
        {"a new iron task starts from ore", ResourceType::Iron, ResourceType::Iron, 0, ResourceType::Ore, 0, 0},
        {"ore half collected", ResourceType::Iron, ResourceType::Ore, 1, ResourceType::Ore, 1, 0},
        {"smelted iron", ResourceType::Iron, ResourceType::Iron, 3, ResourceType::Iron, 3, 1},
        {"half smelted: the ore is whole again", ResourceType::Iron, ResourceType::Iron, 1, ResourceType::Ore, 3, 0},
        {"iron on its way to the forge", ResourceType::Detail, ResourceType::Iron, 3, ResourceType::Iron, 3, 1},
        {"half forged: the iron is whole again", ResourceType::Detail, ResourceType::Detail, 2, ResourceType::Iron, 3, 1},
        {"forged details", ResourceType::Detail, ResourceType::Detail, 3, ResourceType::Detail, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SurvivorCamp camp;
        auto s = camp.AddSurvivor(Vec3(0, 0, 0));
        UnitTask& task = SurvivorCamp::Give(s, c.wanted, 3, TechnologyType::Workbench, UnitTaskType::DeliveryToConstruction);
        task.SetCurrentResource(c.carried);
        task.ChangeCollectedCount(c.load);
        ASSERT_TRUE(c.wanted == ResourceType::Iron ? s.controller->IsIronTask() : s.controller->IsDetailTask());
        EXPECT_EQ(task.CurrentResource(), c.carriedAfter);
        EXPECT_EQ(task.GetCollectedCount(), c.loadAfter);
        EXPECT_EQ(s.controller->position, c.stage);
        // The test writes the load into the task directly, so the backpack is compared just where
        // classifying had to rewrite the count.
        if (c.loadAfter != c.load) {
            EXPECT_EQ(s.backpack->load, c.loadAfter) << "the back shows the whole load";
        }
        // At the furnace (and then the anvil) only what has not been through it yet is worked.
        s.controller->DeliverToSmelter();
        s.controller->TryStartSmelting();
        // The new task carries nothing, so it has no load with which to check the furnace.
        if (c.loadAfter == 0) continue;
        EXPECT_EQ(s.record->GetInjuredState(), c.stage == 0 ? InjuredState::Smelting : InjuredState::Move);
        // Iron is finished after the furnace. Details go on to the anvil, where stage 1 must start
        // forging and stage 2, already forged, must stay in Move.
        if (c.wanted != ResourceType::Detail || c.stage == 0) continue;
        s.controller->DeliverToProcessing();
        s.controller->TryStartProcessing();
        EXPECT_EQ(s.record->GetInjuredState(), c.stage == 1 ? InjuredState::Processing : InjuredState::Move);
    }
}

TEST(InjuredWorkTest, BackToTheDefaultStateFromMoveChangesNothing) {
    SurvivorCamp camp;
    auto s = camp.AddSurvivor(Vec3(0, 0, 0));
    s.record->SetInjuredState(InjuredState::Move);
    s.controller->currentTarget = Vec3(4, 0, 4);
    // A stage of 1 stands for smelting already done; clearing it here would send a finished load
    // back to the furnace.
    s.controller->position = 1;
    s.controller->EnterToDeffaultState();
    EXPECT_EQ(s.controller->currentTarget, Vec3(4, 0, 4));
    EXPECT_EQ(s.controller->position, 1);
}

TEST(InjuredWorkTest, ASurvivorCarriedAwayGivesBackEveryUnitPromisedToIt) {
    SurvivorCamp camp;
    camp.recipes = RecipeStorage({Recipe(TaskType::Construction, Technology(TechnologyType::Workbench, 1),
                                         TechnologyType::Workbench, 2, {{ResourceType::Wood, 5}}, Technology())});
    camp.tasks->SetNewTask(camp.recipes.Recipes()[0]);
    GameTask& global = *camp.tasks->GetGlobalTask();
    auto wh = std::make_shared<PlayerWarehouse>(ResourceType::Wood, 10, TechnologyType::WoodWarehouse);
    camp.player().AddWarehouse(wh);
    wh->PutInTheWarehouse(4);
    ResourceController* whNode = camp.AddWarehouseNode(ResourceType::Wood, Vec3(3, 0, 0));

    camp.player().GetFreeInjured();  // the new player's first survivor, who has no object here
    auto s = camp.AddSurvivor(Vec3(0, 0, 0));
    // Watches the object without keeping it alive, so it turns empty once the scene has destroyed
    // the survivor.
    Ref<InjuredController> alive(s.controller);
    s.controller->taskTimer = 1;
    // Asking for a task also takes one: 3 of the 5 wood are reserved in the global task and one
    // busy slot is held, as the next two checks show.
    ASSERT_TRUE(s.controller->HaveTask());
    EXPECT_EQ(global.ReservedResources()[0].ResourceCount(), 3);
    EXPECT_EQ(global.BusySurvivors(), 1);
    s.controller->IsSimpleTask();
    s.controller->SelectResource();
    EXPECT_EQ(wh->ReservedResources(), 3) << "the warehouse node promised its stock";
    s.record->SetInjuredState(InjuredState::Froze);  // the trolley takes frozen survivors whatever they hold

    // Taking the survivor out of the player's list is what releases its promises: the global
    // reservation falls from 3 to 0, the busy count from 1 to 0, the warehouse's reservation from
    // 3 to 0, and the node's free units return to all 4 in stock.
    std::shared_ptr<Injured> gone = camp.player().GetFreeInjured();
    ASSERT_EQ(gone, s.record);
    EXPECT_EQ(global.ReservedResources()[0].ResourceCount(), 0);
    EXPECT_EQ(global.BusySurvivors(), 0);
    EXPECT_EQ(wh->ReservedResources(), 0);
    EXPECT_EQ(whNode->freeCount, 4);
    // The object goes during a scene step, not inside the call above, so one frame must pass
    // before the reference is checked.
    camp.scene.Step(0.016f);
    EXPECT_FALSE(alive) << "the survivor's object leaves with it";
}

TEST(InjuredWorkTest, ASurvivorSavedPartWayThroughUnloadingOwesOnlyWhatItStillCarries) {
    // In the Unloading state a load below 3 means the difference is already at the site. With 2
    // carried the sub-task must ask for 2, because asking for 3 would count the delivered unit
    // twice.
    struct ResumeCase {
        const char* name;
        int load;  // of 3 carried to the site, the rest already unloaded before the save
        int owed;
        TaskStatus status;
        int busyAfter;
    };
    const ResumeCase cases[] = {
        {"one unit put down, two still carried", 2, 2, TaskStatus::InProgress, 1},
        {"saved after the last stroke: the sub-task is done", 0, 0, TaskStatus::Complite, 0},
    };
    for (const ResumeCase& c : cases) {
        SurvivorCamp camp;
        camp.recipes = RecipeStorage({Recipe(TaskType::Construction, Technology(TechnologyType::Workbench, 1),
                                             TechnologyType::Workbench, 2, {{ResourceType::Wood, 5}}, Technology())});
        camp.tasks->SetNewTask(camp.recipes.Recipes()[0]);
        GameTask& global = *camp.player().CurrentTask();
        // The slot the survivor held when saved. It stays held while units are still carried and
        // is given back when the restored load is 0.
        global.SetBusySurvivors(1);
        auto record = std::make_shared<Injured>(InjuredType{}, 0, true);
        record->SetInjuredState(InjuredState::Unloading);
        auto sub = std::make_shared<UnitTask>(ResourceType::Wood, 3, TechnologyType::Workbench,
                                              UnitTaskType::DeliveryToConstruction, UnitTaskClass::Global);
        sub->ChangeCollectedCount(c.load);
        record->SetNewTask(sub);

        // Adding the survivor is what resumes the saved work, so its state, sub-task and load have
        // to be on the record before this call.
        camp.AddSurvivor(Vec3(0, 0, 0), record);
        EXPECT_EQ(sub->NeedResources().ResourceCount(), c.owed) << c.name;
        EXPECT_EQ(sub->GetTaskStatus(), c.status) << c.name;
        EXPECT_EQ(global.BusySurvivors(), c.busyAfter) << c.name;
    }
}

}  // namespace
}  // namespace hl::game
