/*
 * Answers which building or resource node to use, from lists filled by AddBuilding and
 * AddResource. Entries stay in place after their object is gone: node queries step over them,
 * while a dead building still decides for its type. The node queries share one suitability test,
 * and those that return a node share one nearest search.
 */
#include "game/core/DependencyContainer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/world/BuildingController.h"
#include "game/world/ResourceController.h"

namespace hl::game {
namespace {

bool Suitable(const ResourceController& node, ResourceType type, UnitTaskType kind) {
    if (node.GetResourceType() != type || !node.CanSelectResource()) return false;
    // A survivor filling a warehouse must not take from a warehouse.
    return kind != UnitTaskType::DeliveryToWarehouse || !node.IsWarehouse();
}

// One pass over the list, handing `pred` live nodes only; null when none passes. With passing
// nodes at distances 5, 3 and 3, the second is returned.
template <class Pred>
ResourceController* Nearest(const std::vector<Ref<ResourceController>>& nodes, const Vec3& position, Pred pred) {
    ResourceController* best = nullptr;
    float bestDistance = 0;
    for (const auto& ref : nodes) {
        ResourceController* node = ref.Get();
        if (!node || !pred(*node)) continue;
        float d = glm::distance(node->transform().Position(), position);
        if (!best || d < bestDistance) {  // strictly nearer: the earliest registered wins ties
            best = node;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

// buildings_ and buildingTypes_ are matched by index, so they must be emptied together.
void DependencyContainer::ClearDependency() {
    buildings_.clear();
    buildingTypes_.clear();
    resources_.clear();
}

void DependencyContainer::AddBuilding(BuildingController* building) {
    if (!building) return;
    // Leaving before either push keeps a repeated building out of both lists, so their lengths
    // stay equal.
    if (std::find(buildings_.begin(), buildings_.end(), building) != buildings_.end()) return;
    buildings_.emplace_back(building);
    buildingTypes_.push_back(building->BuildingType());
}

void DependencyContainer::AddResource(ResourceController* resource) {
    if (!resource) return;
    if (std::find(resources_.begin(), resources_.end(), resource) == resources_.end()) resources_.emplace_back(resource);
}

BuildingController* DependencyContainer::GetBuilding(TechnologyType type) const {
    for (std::size_t i = 0; i < buildings_.size(); ++i) {
        if (buildingTypes_[i] != type) continue;
        BuildingController* b = buildings_[i].Get();
        // A building whose destruction is requested already counts as gone. The search ends here
        // either way: if the first of two buildings of a type is destroyed, the answer is null
        // although the second still stands.
        return b && !b->gameObject().IsDestroyRequested() ? b : nullptr;
    }
    return nullptr;
}

ResourceController* DependencyContainer::GetResource(ResourceType type, const Vec3& position, UnitTaskType kind) const {
    return Nearest(resources_, position, [&](const ResourceController& n) { return Suitable(n, type, kind); });
}

bool DependencyContainer::HaveResourcesOnMap(ResourceType type, UnitTaskType kind) const {
    // Uses the same test as GetResource, so true means that GetResource would find a node for
    // these arguments at this moment.
    return std::any_of(resources_.begin(), resources_.end(),
                       [&](const Ref<ResourceController>& r) { return r && Suitable(*r, type, kind); });
}

ResourceController* DependencyContainer::GetHuntingTarget(ResourceType type, const Vec3& position,
                                                          UnitTaskType kind) const {
    if (ResourceController* node = GetResource(type, position, kind)) return node;
    // The fallback ignores `type` and `kind`: an animal that Suitable refused, say because it
    // cannot be selected, still qualifies while its hunt can continue.
    return Nearest(resources_, position, [](const ResourceController& n) {
        return n.GetResourceType() == ResourceType::Animal && n.CanContinueHunt();
    });
}

}  // namespace hl::game
