/*
 * Searches the catalogue in list order without an index, so a duplicate type is hidden by its
 * earlier entry; lookup by technology reduces to its type.
 */
#include "game/tasks/TechnologyStorage.h"

namespace hl::game {

const TechnologyUnit* TechnologyStorage::GetTech(TechnologyType type) const {
    for (const TechnologyUnit& unit : techs) {
        if (unit.GetTechnologyType() == type) return &unit;
    }
    return nullptr;
}

const TechnologyUnit* TechnologyStorage::GetTech(const Technology* tech) const {
    if (tech == nullptr) return nullptr;
    return GetTech(tech->TechnologyType());
}

}  // namespace hl::game
