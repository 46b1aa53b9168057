/*
 * Binds a counter to one warehouse record and redraws it when that record reports a change. A
 * build event leads to SetWH, which looks the record up again, subscribes to it and draws; later
 * changes go straight to ShowRersource. The record is held weakly, so the binding does not keep it
 * alive.
 */
#include "game/ui/WHViewer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/player/PlayerStorage.h"
#include "game/player/PlayerWarehouse.h"
#include "game/tasks/ResourceStorage.h"
#include "game/world/BuildingController.h"

namespace hl::game {

// Tied to creation, not enabling: SetWH deactivates this object when nothing is found and must
// still hear the build event that shows it again.
void WHViewer::OnCreated() { BuildingController::BuildWarehouseAction.Subscribe<&WHViewer::SetWH>(this); }

void WHViewer::OnEnabled() {
    if (ConcreteWH()) ShowRersource();
}

void WHViewer::OnDestroyed() {
    BuildingController::BuildWarehouseAction.Unsubscribe<&WHViewer::SetWH>(this);
    Unbind();
}

void WHViewer::SetWH() {
    Unbind();
    std::shared_ptr<PlayerWarehouse> found;
    if (playerStorageSO) {
        const Player& player = playerStorageSO->ConcretePlayer();
        PlayerWarehouse* wanted = player.GetConcreteWareHouse(viewerResType);
        // Matches the raw pointer against the owning list to obtain a shared_ptr, which the weak
        // binding needs.
        for (const auto& warehouse : player.PlayerWarehouses())
            if (warehouse.get() == wanted && wanted) found = warehouse;
    }
    if (!found) {
        gameObject().SetActive(false);
        return;
    }
    concreteWH_ = found;
    found->ChangeResourcesAction.Subscribe<&WHViewer::ShowRersource>(this);
    // Activation comes before the draw because ShowRersource returns early while inactive.
    gameObject().SetActive(true);
    ShowRersource();
}

void WHViewer::ShowRersource() {
    if (!IsActiveAndEnabled()) return;
    const PlayerWarehouse* warehouse = ConcreteWH();
    if (!warehouse) return;
    if (resourceIcon && resourceStorageSO)
        if (const Resource* resource = resourceStorageSO->GetConcreteResource(viewerResType))
            resourceIcon->sprite = resource->ResourceIcon();
    if (resourceText)
        resourceText->text = std::to_string(warehouse->ResourceCells()) + "/" + std::to_string(warehouse->AllCells());
}

void WHViewer::Unbind() {
    if (auto warehouse = concreteWH_.lock()) warehouse->ChangeResourcesAction.Unsubscribe<&WHViewer::ShowRersource>(this);
    concreteWH_.reset();
}

}  // namespace hl::game
