/*
 * Keeps the registered buildings and nodes in parallel lists, where index i means the same
 * component in each, and answers queries by scanning them in registration order. The raw site
 * pointers do not keep their objects alive, so a query asks a site only after the Ref at the same
 * index has answered. Node queries share Nearest and differ in the predicate they hand it.
 */
#include "game/core/DependencyContainer.h"

#include <algorithm>

namespace hl::game {
namespace {

bool Suitable(const RegisteredNode& node, ResourceType type, UnitTaskType kind) {
    if (node.GetResourceType() != type || !node.CanSelectResource()) return false;
    // A survivor filling a warehouse must not take from a warehouse.
    return kind != UnitTaskType::DeliveryToWarehouse || !node.IsWarehouse();
}

template <class Pred>
ResourceController* Nearest(const std::vector<Ref<ResourceController>>& nodes,
                            const std::vector<const RegisteredNode*>& sites, const Vec3& position, Pred pred) {
    ResourceController* best = nullptr;
    float bestDistance = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        ResourceController* node = nodes[i].Get();
        // The Ref test must come first: once the object is gone, sites[i] dangles and the
        // predicate would read freed memory.
        if (!node || !pred(*sites[i])) continue;
        float d = glm::distance(sites[i]->NodePosition(), position);
        // `!best` admits the first match whatever its distance, since bestDistance starts at 0 and
        // nothing could be nearer.
        if (!best || d < bestDistance) {  // strictly nearer: the earliest registered wins ties
            best = node;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

// All five lists are emptied together; clearing only some would shift the indices of later
// registrations against each other.
void DependencyContainer::ClearDependency() {
    buildings_.clear();
    buildingSites_.clear();
    buildingTypes_.clear();
    resources_.clear();
    resourceSites_.clear();
}

void DependencyContainer::ListBuilding(const Ref<BuildingController>& building, const RegisteredBuilding& asked) {
    if (std::find(buildings_.begin(), buildings_.end(), building) != buildings_.end()) return;
    buildings_.push_back(building);
    buildingSites_.push_back(&asked);
    // Copied now because the building can't be asked for its type after it is destroyed.
    buildingTypes_.push_back(asked.BuildingType());
}

void DependencyContainer::ListResource(const Ref<ResourceController>& resource, const RegisteredNode& asked) {
    if (std::find(resources_.begin(), resources_.end(), resource) != resources_.end()) return;
    resources_.push_back(resource);
    resourceSites_.push_back(&asked);
}

BuildingController* DependencyContainer::GetBuilding(TechnologyType type) const {
    for (std::size_t i = 0; i < buildings_.size(); ++i) {
        if (buildingTypes_[i] != type) continue;
        BuildingController* b = buildings_[i].Get();
        // The first entry of the type settles the answer. If it is destroyed or not standing, the
        // result is null even when a second building of that type stands further down the list.
        return b && buildingSites_[i]->Standing() ? b : nullptr;
    }
    return nullptr;
}

ResourceController* DependencyContainer::GetResource(ResourceType type, const Vec3& position, UnitTaskType kind) const {
    return Nearest(resources_, resourceSites_, position,
                   [&](const RegisteredNode& n) { return Suitable(n, type, kind); });
}

// Applies the same test as GetResource but needs no position and stops at the first match.
bool DependencyContainer::HaveResourcesOnMap(ResourceType type, UnitTaskType kind) const {
    for (std::size_t i = 0; i < resources_.size(); ++i)
        if (resources_[i] && Suitable(*resourceSites_[i], type, kind)) return true;
    return false;
}

ResourceController* DependencyContainer::GetHuntingTarget(ResourceType type, const Vec3& position,
                                                          UnitTaskType kind) const {
    if (ResourceController* node = GetResource(type, position, kind)) return node;
    // The fallback ignores `type`, `kind` and whether the node can be selected. With animals at 12
    // and 30 units, of which only the farther can still be hunted, it returns the one at 30.
    return Nearest(resources_, resourceSites_, position, [](const RegisteredNode& n) {
        return n.GetResourceType() == ResourceType::Animal && n.CanContinueHunt();
    });
}

}  // namespace hl::game
