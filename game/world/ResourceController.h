#pragma once
// A place survivors take resources from: a tree, stone, ore deposit, bush or animal, a node
// nested in an animal that appears when it is killed, or, with IsWarehouse, the pile beside a
// warehouse building that stands for the player's warehouse record.
//
// Counters: `currentCount` units are still there, `freeCount` of them are not promised to a
// survivor yet. A survivor reserves (SelectResource) and then takes with strokes
// (CollectResource). An emptied node hides after `hideTime`, reappears after `respownTime`. An
// animal loses a hit point per Hunt(); at zero its nested nodes appear, and the animal comes back
// once none of them can be collected any more (untouched ones are cleared after `shelfLife`).
// A warehouse node mirrors its record: every change of the record's counts is shown at once.
//
// Waits: every wait of the hide and kill routines lasts the whole seconds of its time (1.9 s
// waits 1 s; below one second the routine goes on at once, inside the call that got there). The
// routines need a RoutineScheduler service on the scene; they end without effect once the node
// is destroyed.
//
// Registration: a node joins the scene registry when the player's world stage reaches
// `worldEtapAvailability` (any stage in dev mode); a warehouse node once the player owns a
// warehouse of its type. Nodes are never removed; the queries below filter out spent ones.
//
// Main thread only. The save store and the registry must outlive the node.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/CountLimit.h"
#include "engine/assets/Prefab.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Cancellation.h"
#include "engine/async/RoutineSet.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "game/core/RegisteredSites.h"
#include "game/core/Types.h"

namespace hl::game {

class DependencyContainer;
class PlayerStorage;
class PlayerWarehouse;
class WHCell;

// Stored as a 32-bit integer.
enum class ResourcePrefabType : std::int32_t {
    None = 0,
    Tree_1 = 1
};

// Warehouse cells along each axis of a pile (row, column, level); the game's piles are 3 x 3 x 5,
// and 20 a side is already 8,000 cells.
inline constexpr std::int64_t kMaxCellsAlongAnAxis = 20;

class ResourceController : public Component, public RegisteredNode {
public:
    // Trunk and stump mesh names of the biome's trees; Tree_1 nodes take them.
    static inline Event<const std::string&, const std::string&> ChangeTreeSkinAction;

    // ---- set in the scene (declaration order is the data order) --------------------------------
    PlayerStorage* playerStorageSO = nullptr;
    DependencyContainer* dependencyContainerSO = nullptr;
    ResourceType resourceType = ResourceType::None;  // "GetResourceType"
    ResourcePrefabType prefabType = ResourcePrefabType::None;
    int worldEtapAvailability = 1;
    ToolType neededTool = ToolType::None;  // "NeededTool"
    int resourceCount = 1;
    float respownTime = 1;  // seconds
    float hideTime = 1;     // seconds
    int startHP = 5;
    float shelfLife = 15;  // seconds
    bool isNested = false;
    float checkNestedTime = 1;              // seconds; keep it at 1 or more (see KillAnimal)
    bool isWarehouse = false;               // "IsWarehouse"
    Ref<Transform> firstCellPosition;       // origin and parent of the cells; the node itself when unset
    float cellsDistance = 0.7f;             // local units of firstCellPosition
    int cellsInRow = 3;                     // along local x
    int cellsInColumn = 3;                  // along local z
    int levelsCount = 5;                    // along local y
    const Prefab* resUnitPrefab = nullptr;  // root carries a WHCell
    Ref<Transform> resourceBody;
    Ref<Transform> hiddenKind;
    Ref<SkinnedMesh> resBody;
    Ref<SkinnedMesh> resStump;
    Ref<Animator> resAnimator;

    template <class V>
    void Fields(V& v) {
        v("playerStorageSO", playerStorageSO);
        v("dependencyContainerSO", dependencyContainerSO);
        v("GetResourceType", resourceType);
        v("prefabType", prefabType);
        v("worldEtapAvailability", worldEtapAvailability);
        v("NeededTool", neededTool);
        v("resourceCount", resourceCount);
        v("respownTime", respownTime);
        v("hideTime", hideTime);
        v("startHP", startHP);
        v("shelfLife", shelfLife);
        v("isNested", isNested);
        v("checkNestedTime", checkNestedTime);
        v("IsWarehouse", isWarehouse);
        v("firstCellPosition", firstCellPosition);
        v("cellsDistance", cellsDistance);
        v("cellsInRow", cellsInRow, CountLimit{kMaxCellsAlongAnAxis});
        v("cellsInColumn", cellsInColumn, CountLimit{kMaxCellsAlongAnAxis});
        v("levelsCount", levelsCount, CountLimit{kMaxCellsAlongAnAxis});
        v("resUnitPrefab", resUnitPrefab);
        v("resourceBody", resourceBody);
        v("hiddenKind", hiddenKind);
        v("resBody", resBody);
        v("resStump", resStump);
        v("resAnimator", resAnimator);
    }

    // ---- run-time state (read freely; the operations below change it) --------------------------
    std::vector<Ref<WHCell>> whCells;                      // creation order = stock order
    std::vector<Ref<ResourceController>> nestedResources;  // found when created
    int raiseKey = 0, emptyKey = 0, restoreKey = 0;        // trigger ids, computed when created
    int currentCount = 0;
    int freeCount = 0;
    int hp = 0;
    bool iCollectable = false;
    CancellationSource cancellationTokenSource;
    // The warehouse record this node shows, owned by the player record. Taken in
    // ConfigureWarehouse, which runs only once PlayerLoadedAction has been raised, so it points
    // into the record PlayerStorage::LoadPlayer installed; that record is never replaced
    // afterwards (PlayerStorage.h), so the pointer is good for the rest of the session. Null
    // until then, and after ReleaseWarehouse.
    PlayerWarehouse* concreteWarehouse = nullptr;
    Vec3 placePosition{0, 0, 0};
    float killTimer = 0;  // seconds since the kill, in steps of checkNestedTime

    // ---- queries --------------------------------------------------------------------------------
    ResourceType GetResourceType() const override { return resourceType; }
    bool IsWarehouse() const override { return isWarehouse; }
    ToolType NeededTool() const { return neededTool; }
    // Collectable and at least one unit not yet promised to a survivor.
    bool CanSelectResource() const override { return iCollectable && freeCount > 0; }
    bool CanContinueCollect() const { return iCollectable && currentCount > 0; }
    // No reservation is outstanding.
    bool IsFree() const { return currentCount == freeCount; }
    // An animal can be hunted while it has hit points.
    bool CanContinueHunt() const override { return hp > 0; }
    Vec3 NodePosition() const override { return transform().Position(); }

    // ---- commands (legal once the node was created) --------------------------------------------
    // Promises up to `selectedCount` units (clamped to 0..freeCount) to the caller. A warehouse
    // node promises them on its record as well.
    void SelectResource(int selectedCount);
    // One work stroke: takes up to `collectPower` units and returns how many were taken (0 while
    // the node is unavailable). Emptying an ordinary node starts its hide routine.
    int CollectResource(int collectPower);
    // One hunting stroke on an animal; the last one kills it and brings out its nested nodes.
    void Hunt();
    // Makes the node available with a fresh stock (and hit points).
    void SpowResource();

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void PlayerLoadingReaction();
    void NewWorldEtapReaction(int etap);
    void WHBuildReaction();
    void ClarifyValues();
    void ChangeSkin(const std::string& body, const std::string& stump);

    void PrepareCells();
    void ConfigureWarehouse();
    void ReleaseWarehouse();
    bool IsRegistered() const;
    void Register();
    void Trigger(int key) const;
    void PlayEffect(ParticleType type) const;

    Routine HideResource();
    Routine KillAnimal();
    // A wait of the whole seconds of `seconds`, bound to this node's cancellation.
    TimedWait WaitWholeSeconds(float seconds) const;
    // The kill routine's check step: as WaitWholeSeconds, but never shorter than one frame.
    TimedWait WaitCheckStep(float seconds) const;

    RoutineSet routines;  // last: its routines stop before the state they use goes away
};

}  // namespace hl::game
