/*
 * Checks which tutorial point the system makes active and when it raises the building marker, the
 * skill marker and the bubble over a building. Start() births a system wired to the fixture's
 * storages and raises the level start; after that, a technology change makes the system select
 * again. A skill's price, by contrast, is polled by a routine that runs as the scene is stepped,
 * so wood stored later shows no effect until a frame has passed. The events are appended to one
 * list of strings, which lets a test compare their order and number together.
 */
#include "game/ui/TutorialSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/async/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/dispatch/TaskSystem.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/RecipeStorage.h"
#include "game/ui/ActiveTutorial.h"
#include "game/ui/TutorialStorage.h"
#include "game/world/BuildingController.h"
#include "tests/game/player/FakeKeyValueStore.h"

namespace hl::game {
namespace {

// Level 1 of a skill that costs `wood` logs. It asks for hearth level 1, which a new player
// already has, so wood alone decides whether it is affordable.
Recipe Skill(TechnologyType type, int wood) {
    return Recipe(TaskType::Skil, Technology(type, 1), TechnologyType::None, 0, {ResourceUnit(ResourceType::Wood, wood)},
                  Technology(TechnologyType::Hearth, 1));
}

// The bubble appears over the wood store, and an empty `world` text means no bubble.
TutorialPoint SkillPoint(TechnologyType type, std::string world) {
    return TutorialPoint(Technology(type, 1), TechnologyClass::Skill, "button", "panel", TechnologyType::WoodWarehouse,
                         std::move(world));
}

TutorialPoint BuildingPoint(TechnologyType type, int level = 1) {
    return TutorialPoint(Technology(type, level), TechnologyClass::Building, "button", "panel");
}

// A new player (hearth level 1) with an empty wood store, a tutorial system and a recorder of
// everything the tutorial raises, in order.
class TutorialTest : public ::testing::Test {
protected:
    TutorialTest()
        : recipes({Skill(TechnologyType::Backpack, 5), Skill(TechnologyType::Clothing, 6),
                   Recipe(TaskType::Construction, Technology(TechnologyType::Workbench, 1), TechnologyType::Workbench, 1, {},
                          Technology(TechnologyType::Hearth, 1))}) {
        // LoadPlayer() needs the key-value store and the warehouse needs the loaded player, so
        // these three lines keep their order.
        storage.SetStore(&store);
        storage.LoadPlayer();
        Player().AddWarehouse(std::make_shared<PlayerWarehouse>(ResourceType::Wood, 10, TechnologyType::WoodWarehouse));

        // The events are static and outlive a test, so the fixture subscribes under its own
        // address and the destructor removes the same key. A handler left behind would write to a
        // destroyed `raised`.
        TutorialSystem::ShowBuildingButtonTutorial.SubscribeFn(this, [this] { raised.push_back("building"); });
        TutorialSystem::ShowSkillButtonTutorial.SubscribeFn(this, [this] { raised.push_back("skill"); });
        // Only x is logged, cut to a whole number: a store placed at x = 7 gives "bubble at 7".
        TutorialSystem::ShowPrevPointInfo.SubscribeFn(this, [this](Vec3 at) {
            raised.push_back("bubble at " + std::to_string(static_cast<int>(at.x)));
        });
    }
    ~TutorialTest() override {
        TutorialSystem::ShowBuildingButtonTutorial.UnsubscribeFn(this);
        TutorialSystem::ShowSkillButtonTutorial.UnsubscribeFn(this);
        TutorialSystem::ShowPrevPointInfo.UnsubscribeFn(this);
    }

    game::Player& Player() { return storage.ConcretePlayer(); }

    // The object is dormant while the component's pointers are set, and the level start is raised
    // after Birth() so that the system is there to hear it. The first selection happens within
    // this call, so a test that expects a bubble places its wood store beforehand. The call
    // overwrites the fixture's tutorial, whose points a running system refers to: destroy an
    // earlier system before calling it again.
    TutorialSystem* Start(std::vector<TutorialPoint> points) {
        tutorial = TutorialStorage(std::move(points));
        GameObject* o = scene.CreateDormant("Tutorial");
        auto* system = o->AddComponent<TutorialSystem>();
        system->playerStorageSO = &storage;
        system->tutorialStorageSO = &tutorial;
        system->dependencyContainerSO = &registry;
        system->recipeStorageSO = &recipes;
        scene.Birth(o);
        GameManagerEvents::LevelStartAction.Raise();
        return system;
    }

    void StoreWood(int units) {
        for (int i = 0; i < units; ++i) Player().DeliverToWarehouse(ResourceType::Wood);
    }

    // The tutorial finds the building through the registry, and x is what identifies it in the
    // recorded bubble string.
    BuildingController* WoodStoreAt(float x) {
        GameObject* o = scene.CreateObject("WoodStore");
        o->transform().SetPosition({x, 0, 0});
        auto* building = o->AddComponent<BuildingController>();
        building->buildingType = TechnologyType::WoodWarehouse;
        registry.AddBuilding(building);
        return building;
    }

    // Declaration order matters here: members are destroyed from the bottom up, so the scene and
    // its components go before the storages, recipes and registry they point to.
    testing::FakeKeyValueStore store;
    PlayerStorage storage;
    RecipeStorage recipes;
    TutorialStorage tutorial;
    DependencyContainer registry;
    Scene scene;
    RoutineScheduler routines{scene};
    std::vector<std::string> raised;
};

TEST_F(TutorialTest, RegistersItselfAndPicksTheFirstPointWhoseLevelThePlayerLacks) {
    // The player has hearth level 1: the first point is done, the second asks for level 2.
    TutorialSystem* system = Start({BuildingPoint(TechnologyType::Hearth, 1), BuildingPoint(TechnologyType::Hearth, 2),
                                    BuildingPoint(TechnologyType::Workbench)});
    EXPECT_EQ(registry.GetTutorialSystem(), system);
    ASSERT_NE(system->GetActiveTutorial(), nullptr);
    EXPECT_EQ(system->GetActiveTutorial()->PointTechnology(), Technology(TechnologyType::Hearth, 2));
    EXPECT_EQ(raised, std::vector<std::string>{"building"});
    // The game panel and the cards read the same point through the registry.
    const auto seen = ReadActiveTutorial(&registry);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->PointTechnology, Technology(TechnologyType::Hearth, 2));
    EXPECT_EQ(seen->PointClass, TechnologyClass::Building);
    EXPECT_EQ(seen->PanelDescription, "panel");

    // The hearth goes from level 1 to 2, which completes the active point; the workbench becomes
    // the next one and raises the second marker.
    Player().AddUpgradeTechnology(TechnologyType::Hearth, false);
    EXPECT_EQ(system->GetActiveTutorial()->PointTechnology(), Technology(TechnologyType::Workbench, 1));
    Player().AddUpgradeTechnology(TechnologyType::Workbench, false);
    EXPECT_EQ(system->GetActiveTutorial(), nullptr);  // the tutorial is over
    EXPECT_FALSE(ReadActiveTutorial(&registry).has_value());
    EXPECT_EQ(raised, (std::vector<std::string>{"building", "building"}));
}

TEST_F(TutorialTest, AnEmptyTutorialNeverHasAPointNorRaisesAnything) {
    TutorialSystem* system = Start({});
    Player().AddUpgradeTechnology(TechnologyType::Hearth, false);
    EXPECT_EQ(system->GetActiveTutorial(), nullptr);
    EXPECT_TRUE(raised.empty());
}

TEST_F(TutorialTest, ABuildingMarkerWaitsForTheTaskInProgressAndComesWhenItsCompletionChangesATechnology) {
    GameObject* tasksObject = scene.CreateDormant("Tasks");
    auto* tasks = tasksObject->AddComponent<TaskSystem>();
    tasks->playerStorageSO = &storage;
    tasks->dependencyContainerSO = &registry;
    scene.Birth(tasksObject);
    tasks->SetNewTask(*Recipe::GetRecipeCopy(recipes.GetRecipe(Technology(TechnologyType::Workbench, 1))));

    // The task is set before the start, so the first selection finds it in progress: the point
    // becomes active, but its marker is held back.
    TutorialSystem* system = Start({BuildingPoint(TechnologyType::WoodWarehouse)});
    EXPECT_EQ(system->GetActiveTutorial()->PointTechnology().TechnologyType(), TechnologyType::WoodWarehouse);
    EXPECT_TRUE(raised.empty());

    // The finished task changes the workbench level, and that change selects the same wood store
    // point again, now with no task in the way.
    tasks->GetGlobalTask()->ProgressConstruction();  // the last blow: the workbench rises
    EXPECT_EQ(Player().GetPlayerTechnology(TechnologyType::Workbench).TechnologyLevel(), 1);
    EXPECT_EQ(raised, std::vector<std::string>{"building"});
}

TEST_F(TutorialTest, AnAffordableSkillRaisesItsBubbleAndThenItsMarkerInTheFrameItIsSelected) {
    WoodStoreAt(7);
    StoreWood(5);
    TutorialSystem* system = Start({SkillPoint(TechnologyType::Backpack, "Store 5 logs")});
    // No frame has been stepped: with 5 logs for a price of 5, both events come during Start().
    EXPECT_EQ(raised, (std::vector<std::string>{"bubble at 7", "skill"}));
    EXPECT_FALSE(system->GetActiveTutorial()->NeedShowWorldInfo);
    EXPECT_FALSE(system->SkillRoutineRunning());
}

TEST_F(TutorialTest, ASkillWaitsFrameByFrameUntilAffordableAndShowsItsBubbleMeanwhile) {
    WoodStoreAt(3);
    TutorialSystem* system = Start({SkillPoint(TechnologyType::Backpack, "Store 5 logs")});
    EXPECT_EQ(raised, std::vector<std::string>{"bubble at 3"});
    // Ten frames of waiting must not repeat the bubble, which is raised once when the point is
    // selected.
    for (int frame = 0; frame < 10; ++frame) scene.Step(1.0f / 60);
    EXPECT_TRUE(system->GetActiveTutorial()->NeedShowWorldInfo);
    EXPECT_TRUE(system->SkillRoutineRunning());

    StoreWood(5);
    EXPECT_EQ(raised.size(), 1u);  // tested again only at the next frame
    scene.Step(1.0f / 60);
    EXPECT_EQ(raised, (std::vector<std::string>{"bubble at 3", "skill"}));
    EXPECT_FALSE(system->GetActiveTutorial()->NeedShowWorldInfo);
    scene.Step(1.0f / 60);
    EXPECT_EQ(raised.size(), 2u);
}

TEST_F(TutorialTest, NoBubbleWithoutItsBuildingNorForAnEmptyWorldText) {
    TutorialSystem* system = Start({SkillPoint(TechnologyType::Backpack, "Store 5 logs")});
    EXPECT_TRUE(raised.empty());  // no wood store stands: nowhere to show the bubble
    EXPECT_FALSE(system->GetActiveTutorial()->NeedShowWorldInfo);
    // The first system would also hear the level start raised by the second Start(), which
    // replaces the points it refers to.
    scene.DestroyImmediate(&system->gameObject());

    WoodStoreAt(1);
    system = Start({SkillPoint(TechnologyType::Backpack, "")});
    StoreWood(5);
    scene.Step(1.0f / 60);
    EXPECT_EQ(raised, std::vector<std::string>{"skill"});
    EXPECT_FALSE(system->GetActiveTutorial()->NeedShowWorldInfo);
}

TEST_F(TutorialTest, ANewSkillSelectionStopsTheRoutineItReplaces) {
    WoodStoreAt(2);
    TutorialSystem* system = Start({SkillPoint(TechnologyType::Backpack, "Store 5 logs")});
    // Another technology changes: the same point is selected again with a routine of its own.
    Player().AddUpgradeTechnology(TechnologyType::Hearth, false);
    // Two frames give a leftover routine the chance to raise a marker of its own.
    StoreWood(5);
    scene.Step(1.0f / 60);
    scene.Step(1.0f / 60);
    // One marker: the replaced routine did not raise a second one.
    EXPECT_EQ(raised, (std::vector<std::string>{"bubble at 2", "bubble at 2", "skill"}));
    EXPECT_FALSE(system->SkillRoutineRunning());
}

TEST_F(TutorialTest, TwoSkillPointsInARowLeaveOnlyTheSecondRoutineToRaiseTheMarker) {
    WoodStoreAt(4);
    TutorialSystem* system = Start({SkillPoint(TechnologyType::Backpack, "Store 5 logs"),
                                    SkillPoint(TechnologyType::Clothing, "Store 6 logs")});
    Player().AddUpgradeTechnology(TechnologyType::Backpack, false);  // bought without the tutorial's help
    // Compared by address: the active point is an element of the storage's own list, not a copy.
    EXPECT_EQ(system->GetActiveTutorial(), &tutorial.GetTutorial()[1]);
    StoreWood(5);  // enough for the backpack, not for the clothing
    scene.Step(1.0f / 60);
    // There is one bubble for each point. A surviving backpack routine would have found its price
    // of 5 met in this frame and added "skill".
    EXPECT_EQ(raised, (std::vector<std::string>{"bubble at 4", "bubble at 4"}));
    StoreWood(1);
    scene.Step(1.0f / 60);
    EXPECT_EQ(raised.back(), "skill");
    EXPECT_EQ(raised.size(), 3u);
}

TEST_F(TutorialTest, AWaitingSkillRoutineEndsAndHidesItsBubbleOnceABuildingPointTakesOver) {
    WoodStoreAt(5);
    TutorialSystem* system = Start({SkillPoint(TechnologyType::Backpack, "Store 5 logs"),
                                    BuildingPoint(TechnologyType::Workbench)});
    TutorialPoint& skill = tutorial.GetTutorial()[0];
    EXPECT_TRUE(skill.NeedShowWorldInfo);
    Player().AddUpgradeTechnology(TechnologyType::Backpack, false);
    EXPECT_EQ(raised.back(), "building");
    // The building marker comes at once, while the waiting routine is given a frame to end and
    // clear the flag of its own point.
    scene.Step(1.0f / 60);
    EXPECT_FALSE(system->SkillRoutineRunning());
    EXPECT_FALSE(skill.NeedShowWorldInfo);
    // These 5 logs would pay for the backpack, so a routine still alive would raise the skill
    // marker in the next frame.
    StoreWood(5);
    scene.Step(1.0f / 60);
    EXPECT_EQ(raised, (std::vector<std::string>{"bubble at 5", "building"}));
}

}  // namespace
}  // namespace hl::game
