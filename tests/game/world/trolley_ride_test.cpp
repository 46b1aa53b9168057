// The trolley: every level sends a free survivor away on its body.
#include <gtest/gtest.h>

#include <memory>

#include "game/player/Injured.h"
#include "tests/game/world/BuildingFixture.h"

namespace hl::game::testing {
namespace {

constexpr int kRideFrames = 600;  // 10 s at 60 frames a second

class TrolleyTest : public BuildingTest {
protected:
    TrolleyTest() {
        trolley = MakeBuilding({.type = TechnologyType::Trolley, .variants = 1, .trolleyParts = true});
        Loaded();
    }

    // The new player's only survivor, put to work so that it cannot leave.
    Injured& BusySurvivor() {
        Injured& survivor = *player().Injureds().front();
        survivor.SetNewTask(std::make_shared<UnitTask>(ResourceType::Wood, 2, TechnologyType::Smelter,
                                                       UnitTaskType::DeliveryToConstruction, UnitTaskClass::Global));
        survivor.SetInjuredState(InjuredState::Collect);
        return survivor;
    }
    Transform& Body() const { return *trolley->buildingBody; }
    // The fixture seats an InjuredSitingController, which the building knows only as its seat.
    Renderer& SeatRenderer() const { return *static_cast<InjuredSitingController&>(*trolley->sitingController).injuredRenderer; }
    bool Seated() const { return trolley->sitingController->gameObject().ActiveSelf(); }

    BuildingController* trolley = nullptr;
};

TEST_F(TrolleyTest, WaitsFrameByFrameForAFreeSurvivorAndDepartsTheFrameAfterOneIsTaken) {
    // Held here: once the ride has it, the camp lets go of the record.
    std::shared_ptr<Injured> held = player().Injureds().front();
    Injured& survivor = BusySurvivor();
    const InjuredType look = survivor.GetInjuredType();
    int removed = 0;
    survivor.RemoveInjuredAction.SubscribeFn(this, [&removed] { ++removed; });

    Gain(TechnologyType::Trolley);
    EXPECT_TRUE(Body().gameObject().ActiveSelf()) << "the body shows while the ride waits";
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        ASSERT_EQ(player().Injureds().size(), 1u);
        ASSERT_FALSE(Seated());
        ASSERT_EQ(Body().LocalPosition().z, 0.0f);
    }
    EXPECT_EQ(trolley->WaitingRides(), 1u);

    survivor.InjuredTask()->SetTaskStatus(TaskStatus::Complite);
    Frames(1);  // asked this frame: the survivor leaves the camp, the ride sits out the frame
    EXPECT_TRUE(player().Injureds().empty());
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(Seated());

    Frames(1);
    EXPECT_TRUE(Seated());
    EXPECT_EQ(SeatRenderer().SharedMaterial(), &lookMaterials[static_cast<int>(look)]) << "dressed as the survivor";
    EXPECT_GT(Body().LocalPosition().z, 0.0f);
    EXPECT_EQ(trolley->WaitingRides(), 0u);
    survivor.RemoveInjuredAction.UnsubscribeFn(this);
}

TEST_F(TrolleyTest, TheBodyRidesFortyUnitsAlongItsLocalZInTenSecondsThenParksHidden) {
    Gain(TechnologyType::Trolley);  // the new player's survivor is free at once
    Frames(1);
    ASSERT_TRUE(Seated());

    Frames(kRideFrames / 2 - 1);
    EXPECT_NEAR(Body().LocalPosition().z, 20.0f, 0.1f) << "linear";
    EXPECT_EQ(Body().LocalPosition().x, 3.0f);
    EXPECT_EQ(Body().LocalPosition().y, 1.0f);

    Frames(kRideFrames / 2 - 1);
    EXPECT_TRUE(Body().gameObject().ActiveSelf());
    EXPECT_LT(Body().LocalPosition().z, 40.0f);

    Frames(2);
    EXPECT_FALSE(Body().gameObject().ActiveSelf());
    EXPECT_FALSE(Seated());
    Frames(1);
    EXPECT_EQ(Body().LocalPosition(), Vec3(3, 1, 0)) << "back at its start for the next ride";
}

TEST_F(TrolleyTest, EveryLevelStartsItsOwnRide) {
    storage.AddNewReadyInjured();
    ASSERT_EQ(player().Injureds().size(), 2u);

    Gain(TechnologyType::Trolley);
    Gain(TechnologyType::Trolley);
    EXPECT_TRUE(player().Injureds().empty()) << "both rides took a survivor";
    Gain(TechnologyType::Trolley);
    Frames(1);
    EXPECT_EQ(trolley->WaitingRides(), 1u) << "two departed, the third waits for a survivor";

    storage.AddNewReadyInjured();
    Frames(1);
    EXPECT_TRUE(player().Injureds().empty());
}

TEST_F(TrolleyTest, AWaitingRideEndsWithTheBuildingAndTakesNobody) {
    BusySurvivor();
    Gain(TechnologyType::Trolley);
    Frames(2);

    scene.Destroy(&trolley->gameObject());
    Frames(1);
    player().Injureds().front()->InjuredTask()->SetTaskStatus(TaskStatus::Complite);
    Frames(3);
    EXPECT_EQ(player().Injureds().size(), 1u);
}

TEST_F(TrolleyTest, ATrolleyThatLostItsBodyStillSendsSurvivorsAway) {
    Gain(TechnologyType::Trolley);
    Frames(10);
    scene.Destroy(&Body().gameObject());  // the seat goes with it
    Frames(kRideFrames);                  // the ride's tweens are dropped with their target: nothing to park

    storage.AddNewReadyInjured();
    Gain(TechnologyType::Trolley);
    Frames(2);
    EXPECT_TRUE(player().Injureds().empty());
    EXPECT_EQ(trolley->WaitingRides(), 0u);
}

}  // namespace
}  // namespace hl::game::testing
