#pragma once
// PlayerWarehouse: the stock of one resource type held by one warehouse technology.
//
// Counts are in units. The callers keep 0 <= ReservedResources <= ResourceCells <= AllCells and
// FreeCells >= 0; no operation checks its bounds. FreeCells is the capacity not yet promised to
// deliveries (capacity - stock - units on their way in); ReservedResources is stock already
// promised to a survivor who will take it out.
//
// Every operation that changes a count raises the record's own ChangeResourcesAction (except
// UpgradeWarehouse); PutInTheWarehouse raises the static ResourceDelivered first. The record is
// not copyable: its instance event belongs to this one record.
#include "engine/core/Event.h"
#include "game/core/Types.h"

namespace hl::game {

class PlayerWarehouse {
public:
    // Raised with the warehouse technology each time units are put in.
    static inline hl::Event<game::TechnologyType> ResourceDelivered;
    // Raised after a count of this record changed (not saved).
    hl::Event<> ChangeResourcesAction;

    PlayerWarehouse() = default;  // all zero; the save reader fills it
    PlayerWarehouse(ResourceType resource, int capacity, TechnologyType warehouse);
    PlayerWarehouse(const PlayerWarehouse&) = delete;
    PlayerWarehouse& operator=(const PlayerWarehouse&) = delete;

    ResourceType GetResourceType() const { return resourceType_; }
    TechnologyType GetTechnologyType() const { return technologyType_; }
    int ResourceCells() const { return resourceCells_; }
    int AllCells() const { return allCells_; }
    int FreeCells() const { return freeCells_; }
    int ReservedResources() const { return reservedResources_; }

    int GetFreeCells() const { return freeCells_; }
    // Stock that can still be promised to a taker.
    int GetFreeResources() const { return resourceCells_ - reservedResources_; }

    void UpgradeWarehouse(int n);             // capacity + n, free cells + n; no event
    void ReserveSpace(int n);                 // free cells - n
    void OrderResources(int n);               // reserved + n
    void PutInTheWarehouse(int n);            // stock + n, capped at capacity; units over it are lost
    void TakeFromTheWarehouse(int n);         // takes n ordered units
    void TakeDirrectFromTheWarehouse(int n);  // takes n units that were not ordered

    template <class V>
    void Fields(V& v) {
        v("GetResourceType", resourceType_);
        v("GetTechnologyType", technologyType_);
        v("ResourceCells", resourceCells_);
        v("AllCells", allCells_);
        v("FreeCells", freeCells_);
        v("ReservedResources", reservedResources_);
    }

private:
    ResourceType resourceType_ = ResourceType::None;
    TechnologyType technologyType_ = TechnologyType::None;
    int resourceCells_ = 0;
    int allCells_ = 0;
    int freeCells_ = 0;
    int reservedResources_ = 0;
};

}  // namespace hl::game
