#pragma once
// The scene registry: buildings and resource nodes currently available in the world, and the
// few scene components everyone needs to reach. Lists keep registration order and never hold a
// component twice; entries whose objects were destroyed answer "none" to the queries. The
// registry asks its buildings and nodes only what RegisteredSites.h names, so it needs none of
// the world's headers.
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/RegisteredSites.h"
#include "game/core/Types.h"

namespace hl {
class Component;
}

namespace hl::game {

class BuildingController;
class ResourceController;
class TaskSystem;
class TrainController;
class WorldController;
class TutorialSystem;
class CameraRig;

class DependencyContainer : public DataAsset {
public:
    TrainController* Train() const { return train_.Get(); }
    const std::vector<Ref<BuildingController>>& Buildings() const { return buildings_; }
    const std::vector<Ref<ResourceController>>& Resources() const { return resources_; }
    WorldController* GetWorldController() const { return worldController_.Get(); }
    TaskSystem* GlobalTaskSystem() const { return taskSystem_.Get(); }
    TutorialSystem* GetTutorialSystem() const { return tutorial_.Get(); }
    // The main camera's rig object (set by whichever camera controller was created last).
    Component* GetCamera() const { return camera_.Get(); }

    // Set by each component when it is created. Templates so that this header needs none of
    // their definitions; the later call wins.
    template <class T>
    void SetTrain(T* train) { train_ = Ref<TrainController>(train); }
    template <class T>
    void SetWorldController(T* c) { worldController_ = Ref<WorldController>(c); }
    template <class T>
    void SetGlobalTaskSystem(T* s) { taskSystem_ = Ref<TaskSystem>(s); }
    template <class T>
    void SetTutorialSystem(T* t) { tutorial_ = Ref<TutorialSystem>(t); }
    template <class T>
    void SetCamera(T* camera) { camera_ = Ref<Component>(camera); }

    // Drops every registered building and node; the single references stay.
    void ClearDependency();
    // Lists a building or a node once; null is ignored. Templates for the same reason as the
    // setters: the entry is taken both as what the queries return and as what they ask.
    template <class T>
    void AddBuilding(T* building) {
        if (building) ListBuilding(Ref<BuildingController>(building), *building);
    }
    template <class T>
    void AddResource(T* resource) {
        if (resource) ListResource(Ref<ResourceController>(resource), *resource);
    }

    // First registered building of the type, or none (also when its object is gone).
    BuildingController* GetBuilding(TechnologyType type) const;
    // Nearest suitable node by straight-line distance; the earliest registered wins ties.
    ResourceController* GetResource(ResourceType type, const Vec3& position, UnitTaskType kind) const;
    bool HaveResourcesOnMap(ResourceType type, UnitTaskType kind) const;
    // Nearest suitable node, else the nearest animal that can still be hunted.
    ResourceController* GetHuntingTarget(ResourceType type, const Vec3& position, UnitTaskType kind) const;

    template <class V>
    void Fields(V&) {}

private:
    void ListBuilding(const Ref<BuildingController>& building, const RegisteredBuilding& asked);
    void ListResource(const Ref<ResourceController>& resource, const RegisteredNode& asked);

    Ref<TrainController> train_;
    std::vector<Ref<BuildingController>> buildings_;
    // Beside each building, the same component as the registry asks it; read only while the
    // building's Ref answers.
    std::vector<const RegisteredBuilding*> buildingSites_;
    // The type each building had when it registered, so a destroyed first match still decides.
    std::vector<TechnologyType> buildingTypes_;
    std::vector<Ref<ResourceController>> resources_;
    std::vector<const RegisteredNode*> resourceSites_;  // as buildingSites_, beside each node
    Ref<WorldController> worldController_;
    Ref<TaskSystem> taskSystem_;
    Ref<TutorialSystem> tutorial_;
    Ref<Component> camera_;
};

}  // namespace hl::game
