#pragma once
// GameTask: the global task, the one recipe the whole camp works on.
//
// Three parallel lists (entry i of each has the same resource type): what the recipe needs,
// what is promised to survivors already on their way, and what has reached the site. While
// survivors behave, delivered + reserved <= needed for every type. Construction blows are counted
// separately and only the last one completes the task.
//
// Lifecycle: None (the empty task of a new player) -> InProgress (built from a recipe) ->
// Complite (last blow). A task is never reopened; the next one is a new record.
//
// Main thread only. Completion events are raised synchronously inside the completing blow.
#include <vector>

#include "engine/core/Event.h"
#include "game/core/Types.h"
#include "game/tasks/Recipe.h"
#include "game/tasks/ResourceUnit.h"

namespace hl::game {

class GameTask {
public:
    // Raised by the blow that completes a task, with the technology it builds.
    static inline hl::Event<TechnologyType> GameTaskComplite;

    // The empty task: no resources, status None, every count zero.
    GameTask() = default;
    // A task in progress built from `recipe`, which should be a copy (Recipe::GetRecipeCopy).
    explicit GameTask(const Recipe& recipe);

    TechnologyType ProductionPlace() const { return productionPlace_; }
    TechnologyType NewTech() const { return newTech_; }
    // Stored for the save; nothing decides anything on it.
    bool NeedConstruct() const { return needConstruct_; }
    TaskStatus GetTaskStatus() const { return getTaskStatus_; }
    int NeedConstructionPoint() const { return needConstructionPoint_; }
    int RestConstructionPoint() const { return restConstructionPoint_; }
    // Survivors holding a sub-task of this task: the dispatcher raises it, a survivor lowers it.
    int BusySurvivors() const { return busySurvivors_; }
    void SetBusySurvivors(int count) { busySurvivors_ = count; }

    const std::vector<ResourceUnit>& NecessaryResources() const { return necessaryResources_; }
    const std::vector<ResourceUnit>& ReservedResources() const { return reservedResources_; }
    const std::vector<ResourceUnit>& DeliveredResources() const { return deliveredResources_; }

    // `count` units of `type` reached the site: delivered + count, reserved - count.
    void TaskProgress(game::ResourceType type, int count);
    // `count` units of `type` promised to a survivor: reserved + count.
    void ReservResource(game::ResourceType type, int count);
    // One construction blow; the last one completes the task and raises
    // GameTaskComplite(NewTech) and then the flow's CompliteGlobalTask. No-op once complete.
    void ProgressConstruction();

    // Every needed count is delivered (true without resources). Throws std::out_of_range when
    // the parallel lists disagree in length.
    bool CanStartConstruction() const;
    // Some entry still has reserved + delivered < needed (false without resources). Throws
    // std::out_of_range when the parallel lists disagree in length.
    bool CanReserve() const;

    friend bool operator==(const GameTask&, const GameTask&) = default;

    template <class V>
    void Fields(V& v) {
        v("ProductionPlace", productionPlace_);
        v("NewTech", newTech_);
        v("NeedConstruct", needConstruct_);
        v("GetTaskStatus", getTaskStatus_);
        v("NeedConstructionPoint", needConstructionPoint_);
        v("RestConstructionPoint", restConstructionPoint_);
        v("BusySurvivors", busySurvivors_);
        v("NecessaryResources", necessaryResources_);
        v("ReservedResources", reservedResources_);
        v("DeliveredResources", deliveredResources_);
    }

private:
    TechnologyType productionPlace_ = TechnologyType::None;
    TechnologyType newTech_ = TechnologyType::None;
    bool needConstruct_ = false;
    TaskStatus getTaskStatus_ = TaskStatus::None;
    int needConstructionPoint_ = 0;
    int restConstructionPoint_ = 0;
    int busySurvivors_ = 0;
    std::vector<ResourceUnit> necessaryResources_;
    std::vector<ResourceUnit> reservedResources_;
    std::vector<ResourceUnit> deliveredResources_;
};

}  // namespace hl::game
