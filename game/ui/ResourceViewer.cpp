/*
 * Fills one icon-and-number counter and switches its own game object on or off, which lets a card
 * reuse a fixed row of counters for costs of different lengths.
 */
#include "game/ui/ResourceViewer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/tasks/ResourceStorage.h"

namespace hl::game {

void ResourceViewer::ShowRersource(const ResourceUnit& unit) {
    ShowIconOf(unit.ResourceType());
    if (resourceText) resourceText->text = std::to_string(unit.ResourceCount());
    gameObject().SetActive(true);
}

void ResourceViewer::ShowRersource(ResourceType type, int need, int current) {
    ShowIconOf(type);
    // The arguments come as need then current, but the text puts current first.
    if (resourceText) resourceText->text = std::to_string(current) + "/" + std::to_string(need);
    gameObject().SetActive(true);
}

void ResourceViewer::HideResource() { gameObject().SetActive(false); }

void ResourceViewer::ShowIconOf(ResourceType type) {
    if (!resourceIcon || !resourceStorageSO) return;
    // A type the storage does not have keeps the previous icon.
    if (const Resource* resource = resourceStorageSO->GetConcreteResource(type))
        resourceIcon->sprite = resource->ResourceIcon();
}

}  // namespace hl::game
