#pragma once
// A building of the camp (one per building technology, and the trolley).
//
// What it does:
//   - shows the look of its technology level: nothing at level 0, the basement while the first
//     level is the global task, then the variant of the level (the last variant for levels
//     beyond the list);
//   - for a warehouse technology, creates the player's warehouse records of the warehouse nodes
//     on its own object and enlarges them with every level;
//   - registers itself in the scene registry once the world stage reaches WorldEtapAvailability;
//   - for the trolley, sends one free survivor away on a ride at every level gained (see
//     TrolleyRide.cpp).
//
// "The level" is the TechnologyLevel of the player's record of BuildingType; a player without
// such a record is at level 0. Reading the level never creates a record.
//
// Life cycle: created -> collects the warehouse nodes of its object, hides the seated figure,
// listens for the loaded player; enabled -> listens for technology, stage and global-task
// changes; disabled -> stops listening to all four (the loaded-player listener included);
// destroyed -> cancels its waiting rides. Main thread only.
#include <memory>
#include <vector>

#include "engine/async/Cancellation.h"
#include "engine/async/Routine.h"
#include "engine/async/RoutineSet.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/RegisteredSites.h"
#include "game/core/Types.h"
#include "game/world/TrolleySeat.h"

namespace hl::game {

class DependencyContainer;
class GameTask;
class Injured;
class Player;
class PlayerStorage;
class ResourceController;
class Technology;
class TechnologyStorage;
class TechnologyUnit;

class BuildingController : public Component, public RegisteredBuilding {
public:
    // Raised once for every warehouse record created after a technology change (not at loading);
    // warehouse nodes and their viewers refresh.
    static inline Event<> BuildWarehouseAction;

    ToolType NeededTool() const { return neededTool; }
    TechnologyType BuildingType() const override { return buildingType; }
    bool Standing() const override;
    int WorldEtapAvailability() const { return worldEtapAvailability; }
    // Where survivors stand to work at the building; the building itself when not set.
    Transform& ContactPoint() const { return contactPoint ? *contactPoint.Get() : transform(); }

    // Scene-set fields. The asset references are not owned.
    PlayerStorage* playerStorageSO = nullptr;
    TechnologyStorage* technologyStorageSO = nullptr;
    DependencyContainer* dependencyContainerSO = nullptr;
    ToolType neededTool = ToolType::None;
    TechnologyType buildingType = TechnologyType::None;
    int worldEtapAvailability = 1;
    Ref<Transform> buildingBody;  // the trolley's moving body
    Ref<Transform> basement;      // shown while level 1 is under construction
    Ref<Transform> contactPoint;
    std::vector<Ref<Transform>> buildingVariants;  // one look per level, in level order
    Ref<TrolleySeat> sitingController;             // the trolley's seated figure, or none

    template <class V>
    void Fields(V& v) {
        v("playerStorageSO", playerStorageSO);
        v("technologyStorageSO", technologyStorageSO);
        v("dependencyContainerSO", dependencyContainerSO);
        v("NeededTool", neededTool);
        v("BuildingType", buildingType);
        v("WorldEtapAvailability", worldEtapAvailability);
        v("buildingBody", buildingBody);
        v("basement", basement);
        v("ContactPoint", contactPoint);
        v("buildingVariants", buildingVariants);
        v("sitingController", sitingController);
    }

    // The warehouse nodes that are components of this object, collected when created.
    const std::vector<ResourceController*>& Warehouces() const { return warehouces; }
    // The player's record of BuildingType, or null when the player has none. Looked up on every
    // call rather than kept: the save store swaps its placeholder player for the loaded one.
    const Technology* ConcreteTech() const;
    // The catalogue entry of BuildingType; null until the player has been loaded.
    const TechnologyUnit* ConcreteTechUnit() const { return concreteTechUnit; }
    // Trolley rides started and not yet departed: waiting for a free survivor, or holding one
    // until the next frame.
    std::size_t WaitingRides() const { return rides.RunningCount(); }

    // Called by the dispatcher on the building of the global task's site: shows the basement
    // while the task is in progress and the building has no level yet. Virtual so that tests of
    // the dispatcher can stand in a recording building.
    virtual void ReactToGlobalTask(GameTask& task);

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // Handlers.
    void PlayerLoadingReaction();
    void NewTechReaction(TechnologyType technologyType);
    void NewWorldEtapReaction(int etap);
    void NewTaskReaction();

private:
    Player& ThePlayer() const;
    int Level() const;
    void ClearBuilding();
    void SpownBuilding();
    void ShowBasement();
    // Creates the missing warehouse records at capacity BaseWHCapacity; raises
    // BuildWarehouseAction after each one when `announce`.
    void CreateWarehouseRecords(bool announce);
    void EnlargeWarehouseRecords();
    void RegisterIfAvailable(int etap);

    // The trolley ride (TrolleyRide.cpp).
    Routine RunTrolley();
    void SeatAndDepart(const Injured& survivor);

    std::vector<ResourceController*> warehouces;
    const TechnologyUnit* concreteTechUnit = nullptr;
    CancellationSource cancellationTokenSource;
    RoutineSet rides;
};

}  // namespace hl::game
