/*
 * Turns a delivery event into an icon flight from a building to a counter. While enabled, it
 * listens to ResourceDelivered, looks up the warehouse's building, then searches the counters for
 * a visible one whose resource is kept in that warehouse.
 */
#include "game/ui/DeliveryFlights.h"

#include "engine/core/GameObject.h"
#include "game/core/DependencyContainer.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/player/PlayerWarehouse.h"
#include "game/tasks/ResourceStorage.h"
#include "game/ui/InfoBarController.h"
#include "game/world/BuildingController.h"

namespace hl::game {

void DeliveryFlights::OnEnabled() { PlayerWarehouse::ResourceDelivered.Subscribe<&DeliveryFlights::Delivered>(this); }

void DeliveryFlights::OnDisabled() { PlayerWarehouse::ResourceDelivered.Unsubscribe<&DeliveryFlights::Delivered>(this); }

void DeliveryFlights::Delivered(TechnologyType warehouse) {
    if (!playerStorageSO || !dependencyContainerSO) return;
    const BuildingController* site = dependencyContainerSO->GetBuilding(warehouse);
    // With no building found there is no point to start a flight from.
    if (!site) return;
    const Player& player = playerStorageSO->ConcretePlayer();
    for (std::size_t i = 0; i < counters.size() && i < targets.size(); ++i) {
        const WHViewer* counter = counters[i].Get();
        if (!counter || !targets[i] || !counter->gameObject().ActiveInHierarchy()) continue;
        const PlayerWarehouse* record = player.GetConcreteWareHouse(counter->viewerResType);
        if (!record || record->GetTechnologyType() != warehouse) continue;
        // Without a resource entry the flight still goes, carrying noIcon.
        const Resource* resource = resourceStorageSO ? resourceStorageSO->GetConcreteResource(counter->viewerResType) : nullptr;
        static const std::string noIcon;
        InfoBarController::FlyToCounterAction.Raise(site->transform().Position() + Vec3{0, rise, 0}, targets[i].Get(),
                                                    resource ? resource->ResourceIcon() : noIcon);
        // The first match ends the search, so one delivery raises at most one flight.
        return;
    }
}

}  // namespace hl::game
