#include "game/player/PlayerWarehouse.h"

#include <algorithm>

#include "game/core/PlayerLimits.h"

namespace hl::game {

PlayerWarehouse::PlayerWarehouse(ResourceType resource, int capacity, TechnologyType warehouse)
    : resourceType_(resource), technologyType_(warehouse), allCells_(capacity), freeCells_(capacity) {}

void PlayerWarehouse::UpgradeWarehouse(int n) {
    // Capacity stops at the largest count a save holds; the cells it could not add are not free.
    const int added = std::clamp(n, -allCells_, kMaxSavedMagnitude - allCells_);
    allCells_ += added;
    freeCells_ += added;
}

void PlayerWarehouse::ReserveSpace(int n) {
    freeCells_ -= n;
    ChangeResourcesAction.Raise();
}

void PlayerWarehouse::OrderResources(int n) {
    reservedResources_ += n;
    ChangeResourcesAction.Raise();
}

void PlayerWarehouse::PutInTheWarehouse(int n) {
    // The space was promised when the delivery was handed out, so free cells stay as they are.
    resourceCells_ = std::min(resourceCells_ + n, allCells_);
    ResourceDelivered.Raise(technologyType_);
    ChangeResourcesAction.Raise();
}

void PlayerWarehouse::TakeFromTheWarehouse(int n) {
    freeCells_ += n;
    reservedResources_ -= n;
    resourceCells_ -= n;
    ChangeResourcesAction.Raise();
}

void PlayerWarehouse::TakeDirrectFromTheWarehouse(int n) {
    freeCells_ += n;
    resourceCells_ -= n;
    ChangeResourcesAction.Raise();
}

}  // namespace hl::game
