#pragma once
// BackpackController: shows a survivor's load on its back, one cell per unit carried, in cell
// order. A load larger than the backpack fills every cell and the rest is not shown.
#include <vector>
#include "game/survivors/InjuredControllerParts.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/survivors/BackpackCell.h"

namespace hl::game {

class UnitTask;

class BackpackController : public Component, public SurvivorBackpackDisplay {
public:
    std::vector<Ref<BackpackCell>> backpackCells;  // display order, cell 0 first

    template <class V>
    void Fields(V& v) {
        v("backpackCells", backpackCells);
    }

    // Cells below the sub-task's collected count show its current resource, the others are
    // hidden; without a sub-task (null) every cell is hidden.
    void ShowBackPack(const UnitTask* unitTask) override;
};

}  // namespace hl::game
