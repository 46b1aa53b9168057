// The camp's counts against its survivors' sub-tasks: what a resumed camp must agree on, and the
// repair of a save that does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/player/CampCounts.h"
#include "game/player/Injured.h"
#include "game/player/PlayerWarehouse.h"
#include "game/tasks/GameTask.h"
#include "game/tasks/UnitTask.h"
#include "tests/game/player/SaveFixtures.h"

namespace hl::game {
namespace {

// The same number as the MaxBusyInjured default. One expected repair line below spells it out as
// "the 5 survivors", so the two must change together.
constexpr int kMaxBusy = 5;

// A taken-in survivor holding `task` in `state`.
void AddWorker(Player& player, std::shared_ptr<UnitTask> task, InjuredState state = InjuredState::Move) {
    hl::Random random(3);
    player.AddInjured(0, true, random);
    // AddInjured appends, so back() is the survivor just added: index 2 for the first worker on
    // top of the fixture's two.
    player.Injureds().back()->SetNewTask(std::move(task));
    player.Injureds().back()->SetInjuredState(state);
}

std::shared_ptr<UnitTask> Delivery(ResourceType type, int count) {
    return std::make_shared<UnitTask>(type, count, TechnologyType::WoodWarehouse, UnitTaskType::DeliveryToConstruction,
                                      UnitTaskClass::Global);
}

// Names no resource and zero units, so a builder takes up a busy place without owing a delivery.
// The default site is the one the fixture's task is building.
std::shared_ptr<UnitTask> Building(TechnologyType site = TechnologyType::WoodWarehouse) {
    return std::make_shared<UnitTask>(ResourceType::None, 0, site, UnitTaskType::Construction, UnitTaskClass::Global);
}

// Matches part of a line, so a row can quote just the words that matter to it and leave out the
// path or the counts.
bool Holds(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The baseline for the table below: as the untouched camp is consistent, whatever a row's check
// reports comes from that row's own breakage.
TEST(CampCounts, TheFixtureCampAgreesWithItselfAndNeedsNoRepair) {
    auto player = testing::MakeCampPlayer();
    EXPECT_TRUE(BrokenCampCounts(*player, kMaxBusy).empty())
        << ::testing::PrintToString(BrokenCampCounts(*player, kMaxBusy));
    std::vector<std::string> repairs;
    RepairCampCounts(*player, kMaxBusy, repairs);
    EXPECT_TRUE(repairs.empty()) << ::testing::PrintToString(repairs);
}

// One row of the table: breakIt upsets a fresh fixture camp, then the repair must report the given
// text and leave a camp that satisfies the predicate. Other repair lines may appear beside the
// expected one.
struct BrokenCamp {
    const char* name;
    std::function<void(Player&)> breakIt;
    const char* repair;                           // in one of the repair lines
    std::function<bool(const Player&)> repaired;  // what the camp looks like afterwards
};

// Gives a mutable task even from a const Player, so the breaking steps and the checks can share
// it. The camp must have a current task.
GameTask& Task(const Player& p) { return *p.CurrentTask(); }
// Here i is the resource's place in the task's list, not its type; in the fixture 0 is wood.
int Reserved(const Player& p, std::size_t i) { return Task(p).ReservedResources()[i].ResourceCount(); }
// Dereferences the sub-task, so the rows expect one dropped by the repair to stay in place with
// status None, not to become null.
const UnitTask& SubTask(const Player& p, std::size_t i) { return *p.Injureds()[i]->InjuredTask(); }

// The rows count from the fixture camp: survivor 0 carries 1 of the 2 wood it is to deliver,
// survivor 1 is the newcomer, 2 wood are reserved, 1 survivor is busy, and the stone warehouse has
// 4 of its 10 cells stocked and 6 free.
std::vector<BrokenCamp> BrokenCamps() {
    using P = const Player&;
    return {
        {"builders saved while their task was finishing",
         [](Player& p) {
             // The stall seen after a kill: the finished task's builders still held their work.
             Recipe recipe(TaskType::Construction, Technology(TechnologyType::Asylum, 2), TechnologyType::Asylum, 1, {},
                           Technology());
             auto next = std::make_shared<GameTask>(recipe);
             p.SetCurrentTask(next);
             // The builder's site is Workbench while the current task is now for Asylum, so its
             // work does not match the task.
             p.Injureds()[0]->SetNewTask(Building(TechnologyType::Workbench));
             p.Injureds()[0]->SetInjuredState(InjuredState::Wait);
         },
         "<Injureds>k__BackingField[0].<InjuredTask>k__BackingField: work for a task that is no longer in progress",
         [](P p) { return SubTask(p, 0).GetTaskStatus() == TaskStatus::None && Task(p).BusySurvivors() == 0; }},
        {"units reserved that nobody brings",
         [](Player& p) { p.Injureds()[0]->InjuredTask()->SetTaskStatus(TaskStatus::Complite); },
         "<ReservedResources>k__BackingField[0]: 2 reserved but the survivors owe 0; made it 0",
         [](P p) { return Reserved(p, 0) == 0 && Task(p).BusySurvivors() == 0 && Task(p).CanReserve(); }},
        {"survivors owing more than the task still needs",
         [](Player& p) {
             // With 1 of 4 wood delivered, 3 are still needed, but the carrier owes 2 and the new
             // worker 3. The carrier comes first and keeps its delivery; only 1 is left, so the
             // worker's is dropped whole and the reservation ends at 2.
             Task(p).ReservResource(ResourceType::Wood, 3);
             AddWorker(p, Delivery(ResourceType::Wood, 3));
             Task(p).SetBusySurvivors(2);
         },
         "<Injureds>k__BackingField[2].<InjuredTask>k__BackingField: a delivery beyond the room the task still needs",
         [](P p) { return Reserved(p, 0) == 2 && SubTask(p, 0).GetTaskStatus() == TaskStatus::InProgress; }},
        {"an unloading survivor owes only its load",
         [](Player& p) {
             p.Injureds()[0]->SetInjuredState(InjuredState::Unloading);  // carries 1 of its 2
         },
         "reserved but the survivors owe 1; made it 1", [](P p) { return Reserved(p, 0) == 1; }},
        {"a busy count nobody holds", [](Player& p) { Task(p).SetBusySurvivors(4); },
         "<BusySurvivors>k__BackingField: 4 busy but 1 survivors hold its work; made it 1",
         [](P p) { return Task(p).BusySurvivors() == 1; }},
        {"more survivors at the task than it may keep busy",
         [](Player& p) {
             // These builders become survivors 2 to 6. With the carrier that makes 6 at the task,
             // one over the limit, and the last one added, survivor 6, loses its work.
             for (int i = 0; i < kMaxBusy; ++i) AddWorker(p, Building());
             Task(p).SetBusySurvivors(kMaxBusy + 1);
         },
         "beyond the 5 survivors it may keep busy",
         [](P p) { return Task(p).BusySurvivors() == kMaxBusy && SubTask(p, 6).GetTaskStatus() == TaskStatus::None; }},
        {"a delivery of a resource the task does not need",
         [](Player& p) { AddWorker(p, Delivery(ResourceType::Ore, 2)); },
         "a delivery of resource 3, which the task does not need",
         [](P p) { return SubTask(p, 2).GetTaskStatus() == TaskStatus::None; }},
        {"warehouse cells promised to nobody", [](Player& p) { p.PlayerWarehouses()[0]->ReserveSpace(5); },
         "<PlayerWarehouses>k__BackingField[0].<FreeCells>k__BackingField: 1 free cells where 6 are neither stocked "
         "nor promised",
         [](P p) { return p.PlayerWarehouses()[0]->FreeCells() == 6; }},
        {"deliveries beyond a warehouse's room",
         [](Player& p) {
             // Three deliveries of 3 want 9 cells where 6 are free. Survivors 2 and 3 fill them
             // exactly, so survivor 4 is the one dropped and no free cell remains.
             for (int i = 0; i < 3; ++i) {
                 AddWorker(p, std::make_shared<UnitTask>(ResourceType::Stone, 3, TechnologyType::StoneWarehouse,
                                                         UnitTaskType::DeliveryToWarehouse, UnitTaskClass::Simple));
                 p.PlayerWarehouses()[0]->ReserveSpace(3);
             }
         },
         "a delivery beyond the room the warehouse has",
         [](P p) {
             return SubTask(p, 4).GetTaskStatus() == TaskStatus::None && p.PlayerWarehouses()[0]->FreeCells() == 0;
         }},
        {"a delivery to a warehouse the camp does not have",
         [](Player& p) {
             // The fixture adds only a stone warehouse, so this delivery has no destination,
             // whatever its count.
             AddWorker(p, std::make_shared<UnitTask>(ResourceType::Ore, 2, TechnologyType::OreWarehouse,
                                                     UnitTaskType::DeliveryToWarehouse, UnitTaskClass::Simple));
         },
         "a delivery to a warehouse the camp does not have",
         [](P p) { return SubTask(p, 2).GetTaskStatus() == TaskStatus::None; }},
    };
}

// Each row gets its own camp, so breakages do not add up, and the expectations do not stop the
// loop, so one failing row does not hide the next.
TEST(CampCounts, ABrokenCampIsRepairedToOneThatAgreesWithItself) {
    for (const BrokenCamp& c : BrokenCamps()) {
        auto player = testing::MakeCampPlayer();
        c.breakIt(*player);
        // Has to run before the repair, as it shows that the check alone detects the breakage.
        EXPECT_FALSE(BrokenCampCounts(*player, kMaxBusy).empty()) << c.name << ": the check did not see it";
        std::vector<std::string> repairs;
        RepairCampCounts(*player, kMaxBusy, repairs);
        EXPECT_TRUE(Holds(repairs, c.repair)) << c.name << ": " << ::testing::PrintToString(repairs);
        EXPECT_TRUE(c.repaired(*player)) << c.name << ": " << ::testing::PrintToString(repairs);
        EXPECT_TRUE(BrokenCampCounts(*player, kMaxBusy).empty())
            << c.name << ": " << ::testing::PrintToString(BrokenCampCounts(*player, kMaxBusy));
        // A fresh list, so that it holds only what the second pass reports. Repairing an already
        // repaired camp must change nothing.
        std::vector<std::string> again;
        RepairCampCounts(*player, kMaxBusy, again);
        EXPECT_TRUE(again.empty()) << c.name << ": a second repair changed " << ::testing::PrintToString(again);
    }
}

}  // namespace
}  // namespace hl::game
