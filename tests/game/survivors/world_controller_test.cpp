// Placing the saved survivors, the half-second wait before the level is ready, and newcomers.
#include <gtest/gtest.h>

#include "engine/async/RoutineScheduler.h"
#include "game/core/GameEvents.h"
#include "game/survivors/WorldController.h"
#include "tests/game/survivors/injured_fixture.h"

namespace hl::game {
namespace {

using testing::SurvivorCamp;

// Fixture with a world controller wired to a test camp. The two points sit at x = 1 and x = 9, so
// a survivor's position tells which rule placed it.
class WorldControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManagerEvents::LevelReadyAction.SubscribeFn(this, [this] { ++ready; });
        first = camp.scene.CreateObject("First");
        first->transform().SetPosition(Vec3(1, 0, 0));
        rest = camp.scene.CreateObject("Rest");
        rest->transform().SetPosition(Vec3(9, 0, 0));
        // The object is created dormant and born only at the end of SetUp, so the controller has
        // its storage, points and factory before it comes alive.
        GameObject* object = camp.scene.CreateDormant("World");
        world = object->AddComponent<WorldController>();
        world->playerStorageSO = &camp.storage;
        world->dependencyContainerSO = &camp.registry;
        world->firstInjuredPosition = &first->transform();
        world->restInjuredPosition = &rest->transform();
        // Stands in for making a survivor from a prefab: the first and last arguments are ignored,
        // and the camp adds its own survivor object at the given place.
        world->injuredFactory = [this](GameObject*, const Vec3& at, const Quat&) {
            return camp.AddSurvivorObject(at);
        };
        camp.scene.Birth(object);
    }
    // The event is static and outlives the fixture, while the handler captures this, so it must be
    // removed before the fixture goes.
    void TearDown() override { GameManagerEvents::LevelReadyAction.UnsubscribeFn(this); }
    void Run(float seconds) {
        // Advances in steps of 0.05 s. Rounding in the sum can add one step, so the waits in the
        // tests keep clear of the half-second mark.
        for (float t = 0; t < seconds; t += 0.05f) camp.scene.Step(0.05f);
    }

    SurvivorCamp camp;
    hl::RoutineScheduler scheduler{camp.scene};
    GameObject *first = nullptr, *rest = nullptr;
    WorldController* world = nullptr;
    int ready = 0;
};

TEST_F(WorldControllerTest, PlacesTheFirstAtItsPointTheRestAtTheOtherAndSavedOnesWhereTheyWere) {
    camp.storage.AddNewReadyInjured();
    camp.storage.AddNewReadyInjured();
    // The camp starts with one survivor, so the two added make three. This one would go to the
    // rest point, but its saved position takes precedence.
    camp.player().Injureds()[2]->SavePosition(Vec3(4, 0, 4));
    GameManagerEvents::LevelPrepareAction.Raise();
    const auto& placed = world->InjuredControllers();
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0]->transform().Position(), Vec3(1, 0, 0));
    EXPECT_EQ(placed[1]->transform().Position(), Vec3(9, 0, 0));
    EXPECT_EQ(placed[2]->transform().Position(), Vec3(4, 0, 4));
    // The controller must refer to the player's own record, not to a copy of it.
    EXPECT_EQ(&placed[0]->ConcreteInjured(), camp.player().Injureds()[0].get());
}

TEST_F(WorldControllerTest, TheLevelIsReadyHalfASecondAfterPlacing) {
    GameManagerEvents::LevelPrepareAction.Raise();
    Run(0.4f);
    EXPECT_EQ(ready, 0);
    Run(0.2f);
    EXPECT_EQ(ready, 1);
}

TEST_F(WorldControllerTest, DisablingDuringTheWaitMeansTheLevelIsNeverReady) {
    GameManagerEvents::LevelPrepareAction.Raise();
    Run(0.2f);
    // Stops the controller 0.2 s into the wait. The further second would be ample for the event if
    // the wait were still running.
    world->SetEnabled(false);
    Run(1.0f);
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(world->IsPreparing());
}

TEST_F(WorldControllerTest, EveryStageRiseBringsOneFrozenNewcomerAtTheRestPoint) {
    camp.player().AddUpgradeTechnology(TechnologyType::Tower, false);
    // No level preparation was raised in this test, so the list held nobody before and its one
    // entry is the newcomer. It stands at the rest point even though it is first in the list.
    ASSERT_EQ(world->InjuredControllers().size(), 1u);
    const Injured& newcomer = world->InjuredControllers()[0]->ConcreteInjured();
    EXPECT_FALSE(newcomer.IsActive());
    EXPECT_EQ(newcomer.FrozenPoint(), camp.config.GameBaseParameters().FullFreezing());
    EXPECT_EQ(world->InjuredControllers()[0]->transform().Position(), Vec3(9, 0, 0));
    GameManagerEvents::GameStartAction.Raise();
    EXPECT_TRUE(world->InjuredControllers().empty()) << "game start forgets the list";
    EXPECT_EQ(camp.scene.FindAll<InjuredController>().size(), 1u) << "but leaves the survivors";
}

TEST_F(WorldControllerTest, PreparingForgetsStockPromisedToNodeTargetsThatWereNotSaved) {
    auto wh = std::make_shared<PlayerWarehouse>(ResourceType::Wood, 10, TechnologyType::WoodWarehouse);
    wh->PutInTheWarehouse(5);
    wh->OrderResources(3);  // as saved: promised to a survivor's node target
    camp.player().AddWarehouse(wh);
    GameManagerEvents::LevelPrepareAction.Raise();
    // Of 5 wood in store, 3 were promised. Preparing drops the promise but not the wood, so all 5
    // are free again.
    EXPECT_EQ(wh->ReservedResources(), 0);
    EXPECT_EQ(wh->GetFreeResources(), 5);
}

}  // namespace
}  // namespace hl::game
