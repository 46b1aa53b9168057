#pragma once
// TaskSystem: the task dispatcher. Owns the view of the global task (the same record as
// Player::CurrentTask) and hands every survivor who asks a sub-task: carry units to the global
// task's site, build at the site, or fill a warehouse. Deliveries and construction blows reported
// by the survivors' events become progress of the global task; a completed task raises its
// technology's level and, with an automatic sequence configured in the scene, starts the next one.
//
// Life cycle: created -> registers itself in the scene registry and listens for the loaded
// player; enabled -> listens for deliveries, blows, completion and the special-task hot key;
// disabled -> stops listening to all five (the loaded-player listener included).
//
// The dispatcher keeps no list of handed-out sub-tasks: the global task's reserved counts and
// busy-survivor count, and the warehouses' free cells, are its whole memory of them. Main thread
// only; its handlers may nest (a completing blow runs the completion handler first).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/GameStorage.h"
#include "game/core/Types.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/GameTask.h"
#include "game/tasks/Recipe.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/ResourceStorage.h"
#include "game/tasks/UnitTask.h"

namespace hl::game {

class DependencyContainer;

class TaskSystem : public hl::Component {
public:
    // One unit of the payload's resource reached the global task's site.
    static inline hl::Event<ResourceType> TaskProgress;
    // One construction blow landed at the site.
    static inline hl::Event<> TaskConstructionProgress;
    // The global task changed; the game panel refreshes its display.
    static inline hl::Event<> TaskProgressAction;

    // Scene-set fields (references to assets are not owned).
    PlayerStorage* playerStorageSO = nullptr;
    DependencyContainer* dependencyContainerSO = nullptr;
    ResourceStorage* resourceStorageSO = nullptr;
    GameStorage* gameStorageSO = nullptr;
    RecipeStorage* recipeStorageSO = nullptr;
    std::vector<TechnologyType> autoTechs;           // automatic sequence
    TechnologyType autoTech = TechnologyType::None;  // the special task's technology
    int etap = 0;                                    // position in the automatic sequence; not saved

    template <class V>
    void Fields(V& v) {
        v("playerStorageSO", playerStorageSO);
        v("dependencyContainerSO", dependencyContainerSO);
        v("resourceStorageSO", resourceStorageSO);
        v("gameStorageSO", gameStorageSO);
        v("recipeStorageSO", recipeStorageSO);
        v("autoTechs", autoTechs);
        v("autoTech", autoTech);
        v("etap", etap);
    }

    // The global task, or null before the player is loaded.
    GameTask* GetGlobalTask() const { return globalTask_.get(); }

    // A sub-task for a survivor with `backPackSize` size units of backpack, or null when there is
    // neither global work nor a warehouse with free space. Global work is handed out while the
    // task is in progress and fewer than MaxBusyInjured survivors hold a part of it; with
    // WarehouseKeepers set, warehouses come first once that many fewer than the taken-in
    // survivors hold global work, and global work again when no warehouse has room.
    std::shared_ptr<UnitTask> GetSubTask(int backPackSize);
    // Makes the global task from `recipe` (pass a copy: Recipe::GetRecipeCopy), shares it with
    // the player record and tells the site. Does not raise SelectNewGlobalTask.
    void SetNewTask(const Recipe& recipe);
    bool CanStartConstruction() const;
    // True unless a task is in progress.
    bool IsTaskComplite() const;

    // Handlers.
    void PlayerLoadingReaction();
    void TaskProgressReaction(ResourceType type);
    void TaskConstructionProgressReaction();
    void TaskCompliteReaction(TechnologyType tech);
    void StartSpecialTask();

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void SetNextTask();
    // Starts the next level of `type` as the global task and announces it; false (and one log
    // line) when the catalogue has no next level.
    bool StartNextLevelOf(TechnologyType type);
    void TargetBuildingReaction();
    std::shared_ptr<UnitTask> GetSimplTask(int backPackSize);
    // A part of the running global task (counted busy); null in the case where no entry still
    // needs units although the task can reserve.
    std::shared_ptr<UnitTask> GetGlobalSubTask(GameTask& task, int backPackSize);
    // How many survivors the global task may keep busy before the warehouses come first.
    int GlobalWorkersWanted() const;
    // Units of `type` that fit in a backpack of `backPackSize`: 0 when a unit takes no space.
    int BackpackLimit(int backPackSize, ResourceType type) const;
    int MaxBusyInjured() const;
    Player& ThePlayer() const { return playerStorageSO->ConcretePlayer(); }

    std::shared_ptr<GameTask> globalTask_;
};

}  // namespace hl::game
