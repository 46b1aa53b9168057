#pragma once
// A small camp for survivor tests: a scene with a dispatcher, a registry, a hearth, catalogues
// and a save store, plus survivors built in code with recording stand-ins for their animation,
// tools, backpack and navigation agent (the agent "walks" by teleporting on request).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameStorage.h"
#include "game/dispatch/TaskSystem.h"
#include "game/player/PlayerStorage.h"
#include "game/survivors/InjuredController.h"
#include "game/survivors/InjuredControllerParts.h"
#include "game/survivors/state/UnitStateGraph.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/ResourceStorage.h"
#include "game/world/BuildingController.h"
#include "game/world/ResourceController.h"
#include "tests/game/player/FakeKeyValueStore.h"

namespace hl::game::testing {

// Reads a record from JSON text through its Fields list (private fields of configuration).
template <class T>
void ReadInto(T& record, const std::string& json) {
    hl::ReadContext ctx("test");
    hl::ReadFields(hl::Json::parse(json), record, ctx);
}

class FakeAnimation final : public Component, public SurvivorAnimationDriver {
public:
    void SetSpeed(float s) override { speed = s; }
    void StopMove() override { speed = 0; }
    void StartOperation(ToolType tool) override {
        started.push_back(tool);
        // As in the real animator, a finish still pending ends the new work at once.
        if (finishPending) ++cutShort;
        finishPending = false;
    }
    void StopOperation() override {
        ++stops;
        finishPending = true;
    }
    void ClearResert() override {
        ++resets;
        finishPending = false;
    }
    float speed = -1;
    std::vector<ToolType> started;
    int stops = 0, resets = 0;
    bool finishPending = false;
    int cutShort = 0;  // work started while a finish was pending
};

class FakeTools final : public Component, public SurvivorToolDisplay {
public:
    void ItemShow(ToolType tool) override { shown = tool; }
    ToolType shown = ToolType::None;
};

class FakeBackpack final : public Component, public SurvivorBackpackDisplay {
public:
    void ShowBackPack(const UnitTask* task) override { load = task ? task->GetCollectedCount() : 0; }
    int load = 0;
};

// Everything is on the mesh and reachable; "velocity" is the speed toward the destination.
class FakeAgent final : public Component, public SurvivorNavAgent {
public:
    void SetDestination(const Vec3& d) override { destination = d; }
    void SetSpeed(float s) override { speed = s; }
    Vec3 Velocity() const override { return Vec3(speed, 0, 0); }
    bool CalculatePathComplete(const Vec3&) const override { return reachable; }
    std::optional<Vec3> SamplePosition(const Vec3& p, float) const override {
        return onMesh ? std::optional<Vec3>(p) : std::nullopt;
    }
    void SetPassThrough(bool p) override { passThrough = p; }
    Vec3 destination{0, 0, 0};
    float speed = 0;
    bool reachable = true, onMesh = true, passThrough = false;
};

class FakeObstacle final : public Component {};

struct SurvivorParts {
    InjuredController* controller = nullptr;
    FakeAnimation* anim = nullptr;
    FakeTools* tools = nullptr;
    FakeBackpack* backpack = nullptr;
    FakeAgent* agent = nullptr;
    FakeObstacle* obstacle = nullptr;
    std::shared_ptr<Injured> record;
};

class SurvivorCamp {
public:
    FakeKeyValueStore store;
    PlayerStorage storage;
    DependencyContainer registry;
    GameStorage config;
    ResourceStorage resources{{Resource(ResourceType::Wood, 1), Resource(ResourceType::Stone, 1),
                               Resource(ResourceType::Ore, 1), Resource(ResourceType::Iron, 1),
                               Resource(ResourceType::Food, 1), Resource(ResourceType::Skin, 1),
                               Resource(ResourceType::Detail, 1)}};
    RecipeStorage recipes;
    hl::Scene scene;
    TaskSystem* tasks = nullptr;
    BuildingController* hearth = nullptr;

    // `parameters` are GameBaseParameters members as JSON ("{\"FreezingTime\": 2}").
    explicit SurvivorCamp(const std::string& parameters = "{}") {
        ReadInto(config, std::string("{\"gameBaseParameters\": ") + parameters + "}");
        storage.gameStorageSO = &config;
        storage.SetStore(&store);
        storage.LoadPlayer();
        GameObject* object = scene.CreateDormant("Tasks");
        tasks = object->AddComponent<TaskSystem>();
        tasks->playerStorageSO = &storage;
        tasks->dependencyContainerSO = &registry;
        tasks->resourceStorageSO = &resources;
        tasks->gameStorageSO = &config;
        tasks->recipeStorageSO = &recipes;
        scene.Birth(object);
        tasks->PlayerLoadingReaction();
        hearth = AddBuilding(TechnologyType::Hearth, Vec3(0, 0, 0), ToolType::Warm);
    }

    Player& player() { return storage.ConcretePlayer(); }

    BuildingController* AddBuilding(TechnologyType type, const Vec3& at, ToolType tool = ToolType::None) {
        GameObject* object = scene.CreateObject("Building");
        object->transform().SetPosition(at);
        auto* b = object->AddComponent<BuildingController>();
        b->buildingType = type;
        b->neededTool = tool;
        registry.AddBuilding(b);
        return b;
    }

    ResourceController* AddNode(ResourceType type, const Vec3& at, int count, ToolType tool = ToolType::Axe) {
        GameObject* object = scene.CreateObject("Node");
        object->transform().SetPosition(at);
        auto* n = object->AddComponent<ResourceController>();
        n->resourceType = type;
        n->neededTool = tool;
        n->currentCount = n->freeCount = count;
        n->hp = type == ResourceType::Animal ? count : 0;
        n->iCollectable = true;
        registry.AddResource(n);
        return n;
    }

    // A warehouse node bound to the player's record of its type, as a warehouse building makes it.
    ResourceController* AddWarehouseNode(ResourceType type, const Vec3& at) {
        GameObject* object = scene.CreateDormant("WarehouseNode");
        object->transform().SetPosition(at);
        auto* n = object->AddComponent<ResourceController>();
        n->resourceType = type;
        n->isWarehouse = true;
        n->playerStorageSO = &storage;
        n->dependencyContainerSO = &registry;
        scene.Birth(object);
        BuildingController::BuildWarehouseAction.Raise();
        return n;
    }

    // A survivor object with its parts, initialised with `record` (a new active, warm survivor
    // appended to the player when null).
    SurvivorParts AddSurvivor(const Vec3& at, std::shared_ptr<Injured> record = nullptr) {
        SurvivorParts s = Assemble(at);
        if (!record) {
            storage.AddNewReadyInjured();
            record = player().Injureds().back();
        }
        s.record = record;
        s.controller->Init(record);
        return s;
    }

    // The survivor template built in code: a live survivor object not yet given its record.
    GameObject* AddSurvivorObject(const Vec3& at) { return &Assemble(at).controller->gameObject(); }

    SurvivorParts Assemble(const Vec3& at) {
        SurvivorParts s;
        GameObject* object = scene.CreateDormant("Survivor");
        object->transform().SetPosition(at);
        s.controller = object->AddComponent<InjuredController>();
        s.anim = object->AddComponent<FakeAnimation>();
        s.tools = object->AddComponent<FakeTools>();
        s.backpack = object->AddComponent<FakeBackpack>();
        s.agent = object->AddComponent<FakeAgent>();
        s.obstacle = object->AddComponent<FakeObstacle>();
        InjuredController& c = *s.controller;
        c.dependencyContainerSO = &registry;
        c.gameStorageSO = &config;
        c.playerStorageSO = &storage;
        c.resourceStorageSO = &resources;
        c.animController = s.anim;
        c.itemSelector = s.tools;
        c.navAgent = s.agent;
        c.obstacle = s.obstacle;
        c.backpack = s.backpack;
        c.stateGraph = graph;
        if (beforeBirth) beforeBirth(c);
        scene.Birth(object);
        return s;
    }

    // Graph given to survivors assembled from now on (none: operations are called by hand).
    UnitStateGraph* graph = nullptr;
    // Runs on every survivor assembled from now on, after its parts and before it comes to life
    // (to hang an overhead display on it, say).
    std::function<void(InjuredController&)> beforeBirth;

    // Gives the record a fresh sub-task.
    static UnitTask& Give(SurvivorParts& s, ResourceType type, int count, TechnologyType target, UnitTaskType kind,
                          UnitTaskClass taskClass = UnitTaskClass::Global) {
        s.record->SetNewTask(std::make_shared<UnitTask>(type, count, target, kind, taskClass));
        return *s.record->InjuredTask();
    }
};

}  // namespace hl::game::testing
