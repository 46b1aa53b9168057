/*
 * Redraws the cells from the sub-task's count and keeps no memory of the last load: with 3 units
 * collected, cells 0 to 2 show.
 */
#include "game/survivors/BackpackController.h"

#include "game/tasks/UnitTask.h"

namespace hl::game {

void BackpackController::ShowBackPack(const UnitTask* unitTask) {
    for (std::size_t i = 0; i < backpackCells.size(); ++i) {
        BackpackCell* cell = backpackCells[i].Get();
        if (!cell) continue;
        if (unitTask && static_cast<int>(i) < unitTask->GetCollectedCount()) cell->ShowCell(unitTask->CurrentResource());
        else cell->HideCell();
    }
}

}  // namespace hl::game
