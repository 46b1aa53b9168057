/*
 * Keeps a building's looks, its warehouse records and its place in the dependency container in
 * step with the player's progress. Loading a player sets the starting state and finds the
 * technology unit; later technology changes are ignored until that unit is known. Both paths hide
 * all looks before showing the one for the current level, then offer the building for
 * registration. The level is read from the player's records each time instead of being stored
 * here. ThePlayer dereferences the player storage unchecked, so handlers test it first.
 */
#include "game/world/BuildingController.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/player/PlayerWarehouse.h"
#include "game/tasks/GameTask.h"
#include "game/tasks/TechnologyStorage.h"
#include "game/world/ResourceController.h"

namespace hl::game {
namespace {

// An unset part is skipped, so a building may lack a basement or some of its variants.
void Show(const Ref<Transform>& part, bool shown) {
    if (Transform* t = part.Get()) t->gameObject().SetActive(shown);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------------------------

void BuildingController::OnCreated() {
    if (TrolleySeat* seat = sitingController.Get()) seat->gameObject().SetActive(false);
    // One object can carry several resource nodes, and all of them are collected. The pointers do
    // not own the nodes, which belong to the same object as this component.
    warehouces.clear();
    for (const auto& component : gameObject().Components())
        if (auto* node = dynamic_cast<ResourceController*>(component.get())) warehouces.push_back(node);
    GameManagerEvents::PlayerLoadedAction.Subscribe<&BuildingController::PlayerLoadingReaction>(this);
}

void BuildingController::OnEnabled() {
    Player::ChangeTechAction.Subscribe<&BuildingController::NewTechReaction>(this);
    Player::ChangeWorlEtapAction.Subscribe<&BuildingController::NewWorldEtapReaction>(this);
    GameManagerEvents::SelectNewGlobalTask.Subscribe<&BuildingController::NewTaskReaction>(this);
}

void BuildingController::OnDisabled() {
    GameManagerEvents::PlayerLoadedAction.Unsubscribe<&BuildingController::PlayerLoadingReaction>(this);
    Player::ChangeTechAction.Unsubscribe<&BuildingController::NewTechReaction>(this);
    Player::ChangeWorlEtapAction.Unsubscribe<&BuildingController::NewWorldEtapReaction>(this);
    GameManagerEvents::SelectNewGlobalTask.Unsubscribe<&BuildingController::NewTaskReaction>(this);
}

void BuildingController::OnDestroyed() {
    cancellationTokenSource.Cancel();
    rides.StopAll();
}

// Turns false as soon as destruction is requested, not only when the object is gone.
bool BuildingController::Standing() const { return !gameObject().IsDestroyRequested(); }

// ---------------------------------------------------------------------------------------------
// Level and looks
// ---------------------------------------------------------------------------------------------

Player& BuildingController::ThePlayer() const { return playerStorageSO->ConcretePlayer(); }

const Technology* BuildingController::ConcreteTech() const {
    if (!playerStorageSO) return nullptr;
    // Not Player::GetPlayerTechnology: that would put a level-0 record into the save, and a
    // record at level 0 satisfies a level-0 prerequisite where a missing one does not.
    for (const Technology& tech : ThePlayer().PlayerTechnologies())
        if (tech.TechnologyType() == buildingType) return &tech;
    return nullptr;
}

// A missing record and a record at level 0 both give 0, as does an unset player storage.
int BuildingController::Level() const {
    const Technology* tech = ConcreteTech();
    return tech ? tech->TechnologyLevel() : 0;
}

void BuildingController::ClearBuilding() {
    Show(basement, false);
    for (const auto& variant : buildingVariants) Show(variant, false);
}

// Shows one look but hides only the basement, so ClearBuilding must run first or the previous
// level's look would stay visible beside the new one.
void BuildingController::SpownBuilding() {
    if (buildingVariants.empty()) return;
    const int level = Level();
    // A building without a level has no look to show; an index of -1 would read before the list.
    if (level < 1) return;
    const auto last = static_cast<int>(buildingVariants.size()) - 1;
    // Levels count from 1 and the list from 0, and levels beyond the list keep the last look: with
    // three variants, level 1 shows index 0, level 3 index 2, and level 5 also index 2.
    Show(buildingVariants[static_cast<std::size_t>(std::min(level - 1, last))], true);
    Show(basement, false);
}

void BuildingController::ShowBasement() {
    // Once the building has a level its look stands in place of the basement, so a task for it no
    // longer brings the basement up.
    if (Level() == 0) Show(basement, true);
}

void BuildingController::ReactToGlobalTask(GameTask& task) {
    if (task.GetTaskStatus() == TaskStatus::InProgress) ShowBasement();
}

void BuildingController::NewTaskReaction() {
    if (!playerStorageSO) return;
    // Unlike ReactToGlobalTask, this goes by the place of the player's current task and does not
    // look at the task's status.
    if (ThePlayer().CurrentTask()->ProductionPlace() == buildingType) ShowBasement();
}

// ---------------------------------------------------------------------------------------------
// Warehouse records
// ---------------------------------------------------------------------------------------------

void BuildingController::CreateWarehouseRecords(bool announce) {
    Player& player = ThePlayer();
    for (ResourceController* node : warehouces) {
        if (player.HaveWarehouse(node->GetResourceType())) continue;
        player.AddWarehouse(std::make_shared<PlayerWarehouse>(node->GetResourceType(),
                                                              concreteTechUnit->BaseWHCapacity(), buildingType));
        if (announce) BuildWarehouseAction.Raise();
    }
}

void BuildingController::EnlargeWarehouseRecords() {
    Player& player = ThePlayer();
    // The base capacity already covers level 1, so only the levels above it add cells: with base
    // 20 and 10 more per level, level 3 gives 20 + 10 * 2 = 40.
    const int target = concreteTechUnit->BaseWHCapacity() + concreteTechUnit->AdditionlCapacity() * (Level() - 1);
    for (ResourceController* node : warehouces) {
        PlayerWarehouse* record = player.GetConcreteWareHouse(node->GetResourceType());
        if (!record) continue;
        // Records are only ever enlarged: a save with more cells than the level gives keeps them.
        const int missing = target - record->AllCells();
        // UpgradeWarehouse takes the difference, not the total: for a target of 40, a record of 25
        // cells is given 15 more, while one of 50 has -10 missing and is skipped.
        if (missing >= 1) record->UpgradeWarehouse(missing);
    }
}

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------

void BuildingController::PlayerLoadingReaction() {
    if (!playerStorageSO) return;
    // The scene may show any of the looks at this point, so all are hidden even when the level
    // turns out to be 0.
    ClearBuilding();
    concreteTechUnit = technologyStorageSO ? technologyStorageSO->GetTech(buildingType) : nullptr;
    if (Level() > 0) {
        // Saved records are the player's; a loaded game only fills in what is missing, quietly.
        if (concreteTechUnit && concreteTechUnit->IsWarehouce()) CreateWarehouseRecords(false);
        // The trolley's look comes back only with its next level (its body shows only on rides).
        if (buildingType != TechnologyType::Trolley) SpownBuilding();
    }
    // Outside the level test, so a building not yet built is registered too once its stage is
    // reached.
    RegisterIfAvailable(ThePlayer().WorldEtap());
}

void BuildingController::NewTechReaction(TechnologyType technologyType) {
    if (!concreteTechUnit || technologyType != buildingType || !playerStorageSO) return;
    ClearBuilding();
    SpownBuilding();
    if (concreteTechUnit->IsWarehouce()) {
        // Missing records must exist before the enlarging step, which skips any resource without
        // one; a record made here at the base size is then brought up to the level's size.
        CreateWarehouseRecords(true);
        EnlargeWarehouseRecords();
    }
    if (buildingType == TechnologyType::Trolley) rides.Start(RunTrolley());
    RegisterIfAvailable(ThePlayer().WorldEtap());
}

void BuildingController::NewWorldEtapReaction(int etap) { RegisterIfAvailable(etap); }

// Registers from the building's own stage onward: with worldEtapAvailability 3, stage 2 does
// nothing while stages 3 and 4 do. It runs after loading, after each technology change of this
// building and at each new stage, so AddBuilding can be given the same building again.
void BuildingController::RegisterIfAvailable(int etap) {
    if (dependencyContainerSO && worldEtapAvailability <= etap) dependencyContainerSO->AddBuilding(this);
}

}  // namespace hl::game
