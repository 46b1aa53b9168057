#pragma once
// A camp for the building tests: a loaded player (a new one: the hearth at level 1 and one free
// survivor), a technology catalogue, the scene registry, and a scene with its routine scheduler
// and tween manager stepped at the headless 1/60 s.
//
// The player is loaded before any building exists, so a test can give it saved levels first and
// then let the buildings hear the load through Loaded().
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/async/RoutineScheduler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/player/PlayerStorage.h"
#include "game/survivors/InjuredSitingController.h"
#include "game/survivors/InjuredStorage.h"
#include "game/tasks/TechnologyStorage.h"
#include "game/world/BuildingController.h"
#include "game/world/ResourceController.h"
#include "tests/game/player/FakeKeyValueStore.h"
#include "tests/support/Frame.h"

namespace hl::game::testing {

struct BuildingSetup {
    TechnologyType type = TechnologyType::Hearth;
    int variants = 0;
    bool basement = true;
    int worldEtapAvailability = 1;
    std::vector<ResourceType> warehouseNodes = {};  // ResourceController components on the building
    bool trolleyParts = false;                      // a body and a seated figure
};

class BuildingTest : public ::testing::Test {
protected:
    BuildingTest() {
        storage.SetStore(&store);
        storage.LoadPlayer();
        BuildingController::BuildWarehouseAction.SubscribeFn(this, [this] { ++warehousesBuilt; });
        for (int look = 0; look < 5; ++look)
            looks.injuredUnits.push_back({static_cast<InjuredType>(look), &lookMaterials[look], "", {1, 1, 1}});
    }
    ~BuildingTest() override { BuildingController::BuildWarehouseAction.UnsubscribeFn(this); }

    Player& player() { return storage.ConcretePlayer(); }

    // Built dormant and born in one go, as the scene loader does, so OnCreated sees every field.
    BuildingController* MakeBuilding(const BuildingSetup& setup) {
        GameObject* root = scene.CreateDormant("Building" + std::to_string(static_cast<int>(setup.type)));
        for (ResourceType resource : setup.warehouseNodes) {
            auto* node = root->AddComponent<ResourceController>();
            node->resourceType = resource;
            node->isWarehouse = true;
        }
        auto* b = root->AddComponent<BuildingController>();
        b->playerStorageSO = &storage;
        b->technologyStorageSO = &techs;
        b->dependencyContainerSO = &registry;
        b->buildingType = setup.type;
        b->worldEtapAvailability = setup.worldEtapAvailability;
        // The looks start hidden, as a scene author leaves them.
        auto hiddenPart = [&](const std::string& name) {
            GameObject* part = scene.CreateDormant(name, root);
            part->SetActive(false);
            return &part->transform();
        };
        if (setup.basement) b->basement = hiddenPart("Basement");
        for (int i = 0; i < setup.variants; ++i)
            b->buildingVariants.emplace_back(hiddenPart("Level" + std::to_string(i + 1)));
        if (setup.trolleyParts) {
            GameObject* body = scene.CreateDormant("Body", root);
            body->transform().SetLocalPosition({3, 1, 0});
            b->buildingBody = &body->transform();
            GameObject* seat = scene.CreateDormant("Seat", body);
            auto* figure = seat->AddComponent<InjuredSitingController>();
            figure->injuredStorageSO = &looks;
            figure->injuredRenderer = seat->AddComponent<MeshRenderer>();
            b->sitingController = figure;
            body->SetActive(false);
        }
        scene.Birth(root);
        return b;
    }

    // The save store's load as the buildings hear it.
    void Loaded() { GameManagerEvents::PlayerLoadedAction.Raise(); }
    // A level gained by finishing its global task.
    void Gain(TechnologyType type, int times = 1) {
        for (int i = 0; i < times; ++i) player().AddUpgradeTechnology(type, false);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kFrame);
    }

    static bool Shown(const Ref<Transform>& part) { return part && part->gameObject().ActiveSelf(); }
    // Which variants are shown, as a string of 0/1 in level order: "0010".
    static std::string Looks(const BuildingController& b) {
        std::string out;
        for (const auto& v : b.buildingVariants) out += Shown(v) ? '1' : '0';
        return out;
    }

    FakeKeyValueStore store;
    PlayerStorage storage;
    TechnologyStorage techs{{
        TechnologyUnit(TechnologyType::Hearth, TechnologyClass::Building),
        TechnologyUnit(TechnologyType::Smelter, TechnologyClass::Building),
        TechnologyUnit(TechnologyType::Tower, TechnologyClass::Building),
        TechnologyUnit(TechnologyType::Trolley, TechnologyClass::Building),
        TechnologyUnit(TechnologyType::WoodWarehouse, TechnologyClass::Building, {}, true, "", "", 10, 5),
        TechnologyUnit(TechnologyType::StoneWarehouse, TechnologyClass::Building, {}, true, "", "", 8, 2),
    }};
    // One material per survivor look, in look order, for the trolley's seated figure.
    Material lookMaterials[5];
    InjuredStorage looks;
    DependencyContainer registry;
    Scene scene;
    RoutineScheduler routines{scene};
    TweenManager tweens{scene};
    int warehousesBuilt = 0;
};

}  // namespace hl::game::testing
