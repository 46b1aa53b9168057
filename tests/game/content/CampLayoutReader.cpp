#include "tests/game/content/CampLayoutReader.h"

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/world/BuildingController.h"
#include "game/world/ResourceController.h"

namespace hl::game::content {
namespace {

// A nested node shows up whenever the nearest node above it that is not nested is killed.
int StageOf(const ResourceController& node) {
    if (!node.isNested) return node.worldEtapAvailability;
    for (Transform* up = node.transform().Parent(); up; up = up->Parent()) {
        const auto* parent = up->gameObject().GetComponent<ResourceController>();
        if (parent && !parent->isNested) return parent->worldEtapAvailability;
    }
    return node.worldEtapAvailability;
}

}  // namespace

CampLayout ReadCampLayout(AssetDatabase& database, const std::string& prefabPath) {
    const Prefab* prefab = database.Load<Prefab>(prefabPath);
    Scene scene;
    // Built under an inactive holder the copy is assembled but never created or enabled, so no
    // component reaches for the player, the registry or the engine's services.
    GameObject* holder = scene.CreateObject("Holder");
    holder->SetActive(false);
    GameObject* world = Instantiate(scene, *prefab, holder);

    CampLayout layout;
    for (const ResourceController* node : world->GetComponentsInChildren<ResourceController>(true)) {
        layout.nodes.push_back({node->gameObject().Path(), node->GetResourceType(), StageOf(*node), node->IsWarehouse()});
    }
    for (const BuildingController* building : world->GetComponentsInChildren<BuildingController>(true)) {
        CampBuilding entry{building->gameObject().Path(), building->BuildingType(), building->WorldEtapAvailability(), {}};
        for (const auto& component : building->gameObject().Components()) {
            const auto* pile = dynamic_cast<const ResourceController*>(component.get());
            if (pile && pile->IsWarehouse()) entry.stores.push_back(pile->GetResourceType());
        }
        layout.buildings.push_back(std::move(entry));
    }
    return layout;
}

}  // namespace hl::game::content
