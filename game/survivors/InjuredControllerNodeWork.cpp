/*
 * Passes gathering and hunting on to a resource node, and keeps reservations within its free
 * units, giving them back through the player's warehouse record where one exists.
 */
#include "game/survivors/InjuredControllerNodeWork.h"

#include <algorithm>

namespace hl::game::nodework {
namespace {

PlayerWarehouse* RecordOf(const ResourceController& node, Player* player) {
    return node.IsWarehouse() && player ? player->GetConcreteWareHouse(node.GetResourceType()) : nullptr;
}

// A warehouse node shows its record: stock, and stock not promised to anyone.
void Mirror(ResourceController& node, const PlayerWarehouse& record) {
    node.currentCount = record.ResourceCells();
    node.freeCount = record.ResourceCells() - record.ReservedResources();
}

}  // namespace

// Returns the units really asked for: 5 wanted with 3 free gives 3, and a negative freeCount gives
// 0.
int Select(ResourceController& node, int count, Player*) {
    int n = std::clamp(count, 0, std::max(node.freeCount, 0));
    node.SelectResource(n);
    return n;
}

int Collect(ResourceController& node, int power, Player*) { return node.CollectResource(power); }

void Hunt(ResourceController& node) { node.Hunt(); }

bool CanContinueCollect(const ResourceController& node) { return node.iCollectable && node.currentCount > 0; }

void Release(ResourceController& node, int count, Player* player) {
    if (count <= 0) return;
    if (PlayerWarehouse* record = RecordOf(node, player)) {
        // Never gives back more than is reserved: 5 against 3 reserved passes -3.
        record->OrderResources(-std::min(count, record->ReservedResources()));
        Mirror(node, *record);
        return;
    }
    // Free units stay within the stock: 4 present, 2 free and 3 returned gives 4.
    node.freeCount = std::min(node.currentCount, node.freeCount + count);
}

}  // namespace hl::game::nodework
