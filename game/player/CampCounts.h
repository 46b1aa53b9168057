#pragma once
// The counts that the camp's rules keep in agreement while it runs, and their repair when a save
// does not hold them (an import edited by hand, a save of an earlier build, a damaged record).
//
// While the camp runs, in every frame and so in every save:
//   - each resource of the global task in progress has delivered + reserved <= needed, and its
//     reserved count is exactly what the survivors' delivery sub-tasks for the site still owe
//     (the whole sub-task until unloading starts, then what is left in the load);
//   - its busy count is the number of survivors holding a sub-task of it, at most MaxBusyInjured;
//   - a warehouse's stock is within its capacity, its ordered units within its stock, and the
//     cells neither stocked nor free are exactly what survivors' deliveries to it still owe.
// A resumed camp whose counts disagree either stalls (units reserved that nobody brings) or
// delivers beyond the need, so the loader repairs them before anything runs on them.
#include <string>
#include <vector>

#include "game/player/Player.h"

namespace hl::game {

// Repairs that need only the record: the global task's reserved and delivered lists follow its
// needed list entry by entry, a task in progress holds nothing delivered or reserved beyond the
// need, warehouse stock within capacity, ordered units within stock, free cells within the room
// left. Appends one line per repair.
void RepairRecordCounts(Player& player, std::vector<std::string>& repairs);

// Every count above that does not hold, one line each; empty when the camp agrees with itself.
std::vector<std::string> BrokenCampCounts(const Player& player, int maxBusyInjured);

// Makes the survivors' sub-tasks, the global task and the warehouses agree: a sub-task of a task
// no longer in progress, of a resource the task does not need, for a warehouse the camp lacks,
// or beyond what the need, the busy limit or the warehouse's room allows is dropped (that
// survivor asks for new work); the reserved, busy and free counts are then set to what the
// remaining sub-tasks hold. Appends one line per repair; a camp that agrees gets none.
void RepairCampCounts(Player& player, int maxBusyInjured, std::vector<std::string>& repairs);

}  // namespace hl::game
