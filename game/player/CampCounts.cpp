/*
 * Checks and repairs the counts that tie the survivors' sub-tasks to the current task and the
 * warehouses. The repair first brings each record within its own limits, then drops sub-tasks the
 * camp cannot honour, then trims deliveries that exceed the room left, and last writes the
 * reserved, busy and free counts from the sub-tasks that remain. That order matters, because each
 * step relies on the one before. The check walks the same relations without changing anything and
 * returns one line per disagreement. Both read a survivor's work through the same two helpers, so
 * they agree on what is held and owed.
 */
#include "game/player/CampCounts.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <sstream>

#include "game/player/Injured.h"
#include "game/player/PlayerWarehouse.h"
#include "game/player/SaveFieldAccess.h"
#include "game/player/SaveFormat.h"
#include "game/tasks/GameTask.h"
#include "game/tasks/UnitTask.h"

namespace hl::game {
namespace {

std::string Key(const char* field) { return SaveKey(field); }
// The index is zero-based: the third survivor is reported as the key of Injureds followed by [2].
std::string Entry(const char* list, std::size_t i) { return Key(list) + "[" + std::to_string(i) + "]"; }
std::string TaskPlace(const char* list, std::size_t i) { return Key("CurrentTask") + "." + Entry(list, i); }
std::string SurvivorTaskPlace(std::size_t i) { return Entry("Injureds", i) + "." + Key("InjuredTask"); }
std::string Number(int n) { return std::to_string(n); }

// The first entry of the type wins and later duplicates are ignored; a resource not listed counts
// as 0.
int CountOf(const std::vector<ResourceUnit>& units, ResourceType type) {
    for (const ResourceUnit& u : units)
        if (u.ResourceType() == type) return u.ResourceCount();
    return 0;
}

// A null task counts as not in progress, so a true result also tells the caller that the pointer
// can be dereferenced.
bool InProgress(const GameTask* task) { return task && task->GetTaskStatus() == TaskStatus::InProgress; }

// Returns null both without a sub-task and with one whose status is not InProgress, so a dropped
// sub-task vanishes from later passes although the survivor still points to it. The pointer is
// borrowed from the survivor's record.
const UnitTask* WorkHeld(const Injured& survivor) {
    const UnitTask* sub = survivor.InjuredTask().get();
    return sub && sub->GetTaskStatus() == TaskStatus::InProgress ? sub : nullptr;
}

// What a delivery still owes where it goes: the whole sub-task until unloading starts, then
// what is left in the load (each unit put down was counted where it went).
int Owed(const Injured& survivor, const UnitTask& sub) {
    // A delivery of 5 owes 5 on the way; once the survivor is Unloading with 2 left in the load,
    // it owes 2.
    int owed = survivor.GetInjuredState() == InjuredState::Unloading ? sub.GetCollectedCount()
                                                                     : sub.NeedResources().ResourceCount();
    return std::max(0, owed);
}

// The list made to follow `needed` entry by entry, each count taken from the first entry of the
// same resource in `list` (0 when there is none).
std::vector<ResourceUnit> Aligned(const std::vector<ResourceUnit>& list, const std::vector<ResourceUnit>& needed) {
    std::vector<ResourceUnit> aligned;
    aligned.reserve(needed.size());
    // With 10 wood and 4 stone needed, a list holding only 3 stone becomes 0 wood, 3 stone.
    // Entries for resources that are not needed disappear.
    for (const ResourceUnit& need : needed)
        aligned.emplace_back(need.ResourceType(), CountOf(list, need.ResourceType()));
    return aligned;
}

// Compares length, types and order but not the counts, which are limited separately.
bool FollowsNeeded(const std::vector<ResourceUnit>& list, const std::vector<ResourceUnit>& needed) {
    if (list.size() != needed.size()) return false;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].ResourceType() != needed[i].ResourceType()) return false;
    return true;
}

// Works in two stages: the lists are given the shape of the needed list whatever the task's
// status, and then, for a task in progress only, their counts are cut to the need.
void RepairTaskLists(GameTask& task, std::vector<std::string>& repairs) {
    const auto& needed = task.NecessaryResources();
    for (const char* name : {"ReservedResources", "DeliveredResources"}) {
        auto& list = SavedField<std::vector<ResourceUnit>>(task, name);
        if (FollowsNeeded(list, needed)) continue;
        list = Aligned(list, needed);
        repairs.push_back(Key("CurrentTask") + "." + Key(name) +
                          ": did not follow the needed resources entry by entry; rebuilt it in their order");
    }
    if (!InProgress(&task)) return;
    auto& reserved = SavedField<std::vector<ResourceUnit>>(task, "ReservedResources");
    auto& delivered = SavedField<std::vector<ResourceUnit>>(task, "DeliveredResources");
    // One index serves all three lists because the loop above has given them the same length and
    // order.
    for (std::size_t i = 0; i < needed.size(); ++i) {
        const int need = needed[i].ResourceCount();
        // Delivered is cut before reserved, since the room for reservations depends on it. With 10
        // needed, 12 delivered and 3 reserved, delivered becomes 10, the room 0 and reserved 0.
        if (delivered[i].ResourceCount() > need) {
            repairs.push_back(TaskPlace("DeliveredResources", i) + ": " + Number(delivered[i].ResourceCount()) +
                              " delivered of " + Number(need) + " needed; made it " + Number(need));
            delivered[i].SetResourceCount(need);
        }
        const int room = need - delivered[i].ResourceCount();
        if (reserved[i].ResourceCount() > room) {
            // The line is built before the count is overwritten, so that it can quote the old
            // value.
            repairs.push_back(TaskPlace("ReservedResources", i) + ": " + Number(reserved[i].ResourceCount()) +
                              " reserved where only " + Number(room) + " are still needed; made it " + Number(room));
            reserved[i].SetResourceCount(room);
        }
    }
}

// Stock, ordered and free are corrected in this order because each limit uses the value fixed
// before it. With capacity 20, stock 25, ordered 22 and free 3, the result is stock 20, ordered 20
// and free 0.
void RepairWarehouse(PlayerWarehouse& warehouse, std::size_t i, std::vector<std::string>& repairs) {
    int& stock = SavedField<int>(warehouse, "ResourceCells");
    int& ordered = SavedField<int>(warehouse, "ReservedResources");
    int& free = SavedField<int>(warehouse, "FreeCells");
    const int capacity = warehouse.AllCells();
    const std::string place = Entry("PlayerWarehouses", i) + ".";
    if (stock > capacity) {
        repairs.push_back(place + Key("ResourceCells") + ": " + Number(stock) + " in stock beyond the capacity of " +
                          Number(capacity) + "; made it " + Number(capacity));
        stock = capacity;
    }
    if (ordered > stock) {
        repairs.push_back(place + Key("ReservedResources") + ": " + Number(ordered) + " ordered of " + Number(stock) +
                          " in stock; made it " + Number(stock));
        ordered = stock;
    }
    // Only an excess is cut here. Fewer free cells than the room left can be right, as the
    // difference may be promised to deliveries; that takes the survivors to decide.
    if (free > capacity - stock) {
        repairs.push_back(place + Key("FreeCells") + ": " + Number(free) + " free cells with " + Number(stock) +
                          " of " + Number(capacity) + " stocked; made it " + Number(capacity - stock));
        free = capacity - stock;
    }
}

// Changes only the status and leaves the sub-task object in place, which is enough for WorkHeld to
// skip it. The survivor at this index and its sub-task must not be null.
void DropSubTask(Player& player, std::size_t i, const std::string& why, std::vector<std::string>& repairs) {
    player.Injureds()[i]->InjuredTask()->SetTaskStatus(TaskStatus::None);
    repairs.push_back(SurvivorTaskPlace(i) + ": " + why + "; the survivor asks for new work");
}

}  // namespace

// A missing task and null warehouse entries are skipped. Survivors are not looked at, so agreement
// with their sub-tasks is left to RepairCampCounts.
void RepairRecordCounts(Player& player, std::vector<std::string>& repairs) {
    if (GameTask* task = player.CurrentTask().get()) RepairTaskLists(*task, repairs);
    for (std::size_t i = 0; i < player.PlayerWarehouses().size(); ++i)
        if (PlayerWarehouse* warehouse = player.PlayerWarehouses()[i].get()) RepairWarehouse(*warehouse, i, repairs);
}

std::vector<std::string> BrokenCampCounts(const Player& player, int maxBusyInjured) {
    std::vector<std::string> broken;
    auto say = [&broken](const auto&... parts) {
        // The fold streams the parts one after another into a single line, so numbers and text can
        // be mixed freely.
        std::ostringstream line;
        (line << ... << parts);
        broken.push_back(line.str());
    };

    // What the survivors owe is summed per resource first, so that each task entry and warehouse
    // below is compared with one total.
    std::map<ResourceType, int> owedToSite, owedToWarehouse;
    int holdingGlobalWork = 0;
    for (const auto& survivor : player.Injureds()) {
        const UnitTask* sub = survivor ? WorkHeld(*survivor) : nullptr;
        if (!sub) continue;
        if (sub->GetTaskClass() == UnitTaskClass::Global) ++holdingGlobalWork;
        // The totals go by kind of delivery, while the busy count above goes by class;
        // construction work is counted as busy but owes no units.
        if (sub->GetTaskType() == UnitTaskType::DeliveryToConstruction)
            owedToSite[sub->NeedResources().ResourceType()] += Owed(*survivor, *sub);
        else if (sub->GetTaskType() == UnitTaskType::DeliveryToWarehouse)
            owedToWarehouse[sub->NeedResources().ResourceType()] += Owed(*survivor, *sub);
    }

    const GameTask* task = player.CurrentTask().get();
    if (!InProgress(task) && holdingGlobalWork > 0)
        say(holdingGlobalWork, " survivors hold work of a task that is not in progress");
    for (const auto& [type, owed] : owedToSite) {
        // The status test comes first because it also rules out a null task before the needed list
        // is read.
        const bool needed =
            InProgress(task) && std::any_of(task->NecessaryResources().begin(), task->NecessaryResources().end(),
                                            [type = type](const ResourceUnit& n) { return n.ResourceType() == type; });
        if (!needed && owed > 0)
            say("survivors bring ", owed, " units of resource ", static_cast<int>(type), " nobody needs");
    }
    for (const auto& [type, owed] : owedToWarehouse)
        if (!player.GetConcreteWareHouse(type) && owed > 0)
            say("survivors bring ", owed, " units of resource ", static_cast<int>(type),
                " to a warehouse the camp lacks");

    if (InProgress(task)) {
        for (const ResourceUnit& need : task->NecessaryResources()) {
            const int type = static_cast<int>(need.ResourceType());
            const int delivered = CountOf(task->DeliveredResources(), need.ResourceType());
            const int reserved = CountOf(task->ReservedResources(), need.ResourceType());
            if (delivered < 0 || reserved < 0 || delivered + reserved > need.ResourceCount())
                say("task: resource ", type, " delivered ", delivered, " + reserved ", reserved, " beyond needed ",
                    need.ResourceCount());
            // Looking up a resource nobody carries yields 0, so a reservation of 4 without any
            // delivery is reported as well.
            if (reserved != owedToSite[need.ResourceType()])
                say("task: resource ", type, " reserved ", reserved, " but survivors owe ",
                    owedToSite[need.ResourceType()]);
        }
        if (task->BusySurvivors() < 0 || task->BusySurvivors() > maxBusyInjured)
            say("task: ", task->BusySurvivors(), " busy survivors, at most ", maxBusyInjured);
        if (task->BusySurvivors() != holdingGlobalWork)
            say("task: ", task->BusySurvivors(), " busy but ", holdingGlobalWork, " survivors hold its work");
    }

    for (const auto& wh : player.PlayerWarehouses()) {
        if (!wh) continue;
        const int type = static_cast<int>(wh->GetResourceType());
        // Cells neither stocked nor free are promised to deliveries: capacity 20, stock 12 and
        // free 5 leave 3 promised.
        const int promised = wh->AllCells() - wh->ResourceCells() - wh->FreeCells();
        // Deliveries are credited to the warehouse that the lookup by resource returns; another
        // one of the same resource is expected to have 0 promised.
        const int owed =
            player.GetConcreteWareHouse(wh->GetResourceType()) == wh.get() ? owedToWarehouse[wh->GetResourceType()] : 0;
        if (promised != owed) say("warehouse ", type, ": ", promised, " cells promised but survivors owe ", owed);
        if (wh->ReservedResources() < 0 || wh->ReservedResources() > wh->ResourceCells() ||
            wh->ResourceCells() > wh->AllCells())
            say("warehouse ", type, ": ordered ", wh->ReservedResources(), ", stock ", wh->ResourceCells(),
                ", capacity ", wh->AllCells());
        if (wh->FreeCells() < 0 || wh->FreeCells() > wh->AllCells() - wh->ResourceCells())
            say("warehouse ", type, ": ", wh->FreeCells(), " free cells with stock ", wh->ResourceCells(), " of ",
                wh->AllCells());
    }
    return broken;
}

void RepairCampCounts(Player& player, int maxBusyInjured, std::vector<std::string>& repairs) {
    // Has to run first: the code below indexes the reserved and delivered lists by position in the
    // needed list, which holds only once they are aligned.
    RepairRecordCounts(player, repairs);
    GameTask* task = player.CurrentTask().get();
    const bool active = InProgress(task);
    const auto& survivors = player.Injureds();

    // Which sub-tasks the camp can still honour, in survivor order.
    int holders = 0;
    // Goes through the survivors in order, so when the busy limit is exceeded the earlier ones
    // keep their work. With a limit of 3 and five valid holders, the last two are dropped.
    for (std::size_t i = 0; i < survivors.size(); ++i) {
        const UnitTask* sub = survivors[i] ? WorkHeld(*survivors[i]) : nullptr;
        if (!sub) continue;
        const ResourceType type = sub->NeedResources().ResourceType();
        std::string why;
        if (sub->GetTaskClass() == UnitTaskClass::Global) {
            // The first reason that applies is the one reported. A target other than the current
            // task's production place means the sub-task belongs to some other task, and testing
            // for an active task first keeps a null one from being read.
            if (!active || sub->GetTaskTarget() != task->ProductionPlace())
                why = "work for a task that is no longer in progress";
            else if (sub->GetTaskType() == UnitTaskType::DeliveryToConstruction &&
                     std::none_of(task->NecessaryResources().begin(), task->NecessaryResources().end(),
                                  [type](const ResourceUnit& need) { return need.ResourceType() == type; }))
                why = "a delivery of resource " + Number(static_cast<int>(type)) + ", which the task does not need";
            else if (sub->GetTaskType() != UnitTaskType::DeliveryToConstruction &&
                     sub->GetTaskType() != UnitTaskType::Construction)
                why = "work for the task of no known kind";
            else if (holders >= maxBusyInjured)
                why = "work for the task beyond the " + Number(maxBusyInjured) + " survivors it may keep busy";
            else
                ++holders;
        } else if (sub->GetTaskClass() == UnitTaskClass::Simple) {
            // The warehouse must exist for the resource and also be of the technology the sub-task
            // targets; a match on the resource alone is not enough.
            const PlayerWarehouse* warehouse = player.GetConcreteWareHouse(type);
            if (sub->GetTaskType() != UnitTaskType::DeliveryToWarehouse || !warehouse ||
                warehouse->GetTechnologyType() != sub->GetTaskTarget())
                why = "a delivery to a warehouse the camp does not have";
        } else {
            why = "a sub-task of no known class";
        }
        if (!why.empty()) DropSubTask(player, i, why, repairs);
    }

    // Deliveries beyond what is still needed or what a warehouse has room for: the last ones go.
    auto trimDeliveries = [&](UnitTaskType kind, ResourceType type, int room, const std::string& where) {
        // Drops whole sub-tasks from the last survivor backwards until the rest fits, and returns
        // what the rest owes. With room 6 and deliveries of 4, 2 and 3, the 3 goes and 6 is
        // returned. With room 5 and deliveries of 4 and 4, one goes and 4 is returned, leaving 1
        // unit unclaimed.
        int owed = 0;
        std::vector<std::size_t> holding;
        for (std::size_t i = 0; i < survivors.size(); ++i) {
            const UnitTask* sub = survivors[i] ? WorkHeld(*survivors[i]) : nullptr;
            if (!sub || sub->GetTaskType() != kind || sub->NeedResources().ResourceType() != type) continue;
            owed += Owed(*survivors[i], *sub);
            holding.push_back(i);
        }
        while (owed > room && !holding.empty()) {
            const std::size_t i = holding.back();
            holding.pop_back();
            owed -= Owed(*survivors[i], *survivors[i]->InjuredTask());
            // Deliveries to the site were counted as holders in the pass above, so a dropped one
            // must be taken off again; warehouse deliveries were not counted.
            if (kind == UnitTaskType::DeliveryToConstruction) --holders;
            DropSubTask(player, i, "a delivery beyond the room " + where, repairs);
        }
        return owed;
    };

    if (active) {
        const auto& needed = task->NecessaryResources();
        auto& reserved = SavedField<std::vector<ResourceUnit>>(*task, "ReservedResources");
        const auto& delivered = task->DeliveredResources();
        for (std::size_t i = 0; i < needed.size(); ++i) {
            const ResourceType type = needed[i].ResourceType();
            const int room = std::max(0, needed[i].ResourceCount() - delivered[i].ResourceCount());
            const int owed = trimDeliveries(UnitTaskType::DeliveryToConstruction, type, room, "the task still needs");
            // The survivors decide, not the stored count: with 10 needed, 6 delivered and 4
            // reserved but only 3 being brought, reserved becomes 3, and the last unit can be
            // claimed again.
            if (reserved[i].ResourceCount() != owed) {
                repairs.push_back(TaskPlace("ReservedResources", i) + ": " + Number(reserved[i].ResourceCount()) +
                                  " reserved but the survivors owe " + Number(owed) + "; made it " + Number(owed));
                reserved[i].SetResourceCount(owed);
            }
        }
        // Compared only after every resource has been trimmed, because trimming lowers the number
        // of holders.
        if (task->BusySurvivors() != holders) {
            repairs.push_back(Key("CurrentTask") + "." + Key("BusySurvivors") + ": " + Number(task->BusySurvivors()) +
                              " busy but " + Number(holders) + " survivors hold its work; made it " + Number(holders));
            task->SetBusySurvivors(holders);
        }
    }

    for (std::size_t w = 0; w < player.PlayerWarehouses().size(); ++w) {
        PlayerWarehouse* warehouse = player.PlayerWarehouses()[w].get();
        if (!warehouse) continue;
        // Deliveries go to the first warehouse of their resource; any later one is owed nothing.
        const bool receives = player.GetConcreteWareHouse(warehouse->GetResourceType()) == warehouse;
        const int room = warehouse->AllCells() - warehouse->ResourceCells();
        const int owed = receives ? trimDeliveries(UnitTaskType::DeliveryToWarehouse, warehouse->GetResourceType(),
                                                   room, "the warehouse has")
                                  : 0;
        int& free = SavedField<int>(*warehouse, "FreeCells");
        // Free cells are what remains after stock and promises: capacity 20, stock 12 and 3 owed
        // give 5. The trimming has already brought the owed units within the room.
        if (free != room - owed) {
            repairs.push_back(Entry("PlayerWarehouses", w) + "." + Key("FreeCells") + ": " + Number(free) +
                              " free cells where " + Number(room - owed) +
                              " are neither stocked nor promised; made it " + Number(room - owed));
            free = room - owed;
        }
    }
}

}  // namespace hl::game
