/*
 * Both methods walk the same list and skip a unit whose model reference is empty, so a partly
 * filled cell still works.
 */
#include "game/survivors/BackpackCell.h"

namespace hl::game {

void BackpackCell::ShowCell(ResourceType resource) {
    for (CellUnit& unit : cellUnits)
        if (GameObject* model = unit.GetResModel.Get()) model->SetActive(unit.GetResourceType == resource);
}

void BackpackCell::HideCell() {
    for (CellUnit& unit : cellUnits)
        if (GameObject* model = unit.GetResModel.Get()) model->SetActive(false);
}

}  // namespace hl::game
