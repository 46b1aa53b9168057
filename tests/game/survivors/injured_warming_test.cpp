// Freezing, warming, walking speed and the pause before asking for work.
#include <gtest/gtest.h>

#include "game/audio/SoundManagerEvents.h"
#include "tests/game/survivors/injured_fixture.h"

namespace hl::game {
namespace {

using testing::SurvivorCamp;

// Tests when a survivor freezes, goes to warm, settles by the fire, asks for work and walks. Each
// test builds a camp with a survivor, then steps the scene for the freezing ticks or calls the
// controller's decision methods by hand, as no state graph is attached. Results are read from the
// survivor's record and from the fakes for animation, agent and obstacle. Warming takes two calls:
// GoToWarm picks a target and marks the survivor Froze, and TrySartWarm turns that into Warm once
// it stands close enough.
TEST(InjuredWarmingTest, TheMustWarmLimitGrowsWithClothing) {
    SurvivorCamp camp(R"({"FullFreezing": 10, "ClothingFreezBonus": 5})");
    auto s = camp.AddSurvivor(Vec3(50, 0, 0));
    // Work comes first, because a survivor without a task needs to warm whatever its points. The
    // limit is then 10 + 2 x 5 = 20, and reaching it is enough.
    SurvivorCamp::Give(s, ResourceType::Wood, 1, TechnologyType::Workbench, UnitTaskType::DeliveryToConstruction);
    camp.player().GetPlayerTechnology(TechnologyType::Clothing).UpgradeTechnology();
    camp.player().GetPlayerTechnology(TechnologyType::Clothing).UpgradeTechnology();
    for (int points = 0; points < 19; ++points) s.record->Freezing();
    EXPECT_FALSE(s.controller->NeedToWarm()) << "19 points";
    s.record->Freezing();
    EXPECT_TRUE(s.controller->NeedToWarm()) << "20 points";
    s.record->SetNewTask(nullptr);
    // Takes the twenty points off again, so the missing task is the one reason left to warm.
    for (int i = 0; i < 20; ++i) s.record->Heat(1);
    EXPECT_TRUE(s.controller->NeedToWarm()) << "a survivor without work goes to the hearth";
}

struct TickCase {
    const char* name;
    float distance;  // from the hearth point
    bool active;
    int before, after;
};

TEST(InjuredWarmingTest, EachFreezingTickWarmsNearTheHearthAndFreezesAwayFromIt) {
    // A tick near the fire removes 4 points: 9 becomes 5, while 2 stops at 0 instead of going
    // negative. Beyond the distance of 3 it adds one. Inactive survivors miss the warming but not
    // the freezing.
    const TickCase cases[] = {
        {"near: warms by base + hearth level, never below 0", 1.0f, true, 2, 0},
        {"exactly at the warm distance still warms", 3.0f, true, 9, 5},
        {"just beyond it freezes", 3.01f, true, 9, 10},
        {"an inactive survivor near the hearth keeps its points", 1.0f, false, 9, 9},
        {"an inactive survivor away from it freezes too", 10.0f, false, 9, 10},
    };
    for (const TickCase& c : cases) {
        SurvivorCamp camp(R"({"BaseWarmPoints": 3, "WarmDistance": 3, "FreezingTime": 1})");
        // The hearth is at level 1 for a new player: 3 + 1 points per tick.
        auto s = camp.AddSurvivor(Vec3(c.distance, 0, 0));
        auto record = std::make_shared<Injured>(InjuredType::Alpha, c.before, c.active);
        s.controller->Init(record);
        // Placed again after Init, so the distance is that of the case whatever Init did with the
        // position.
        s.controller->transform().SetPosition(Vec3(c.distance, 0, 0));
        // Two halves add up to exactly 1 in floating point, so the tick falls due on the second
        // step and not one later.
        camp.scene.Step(0.5f);
        EXPECT_EQ(record->FrozenPoint(), c.before) << c.name << ": no tick before FreezingTime";
        camp.scene.Step(0.5f);
        EXPECT_EQ(record->FrozenPoint(), c.after) << c.name;
    }
}

TEST(InjuredWarmingTest, WarmingUpFullyHidesTheSnowflakeInTheSameTick) {
    SurvivorCamp camp(R"({"BaseWarmPoints": 3})");
    GameObject* flake = camp.scene.CreateObject("Snowflake");
    auto s = camp.AddSurvivor(Vec3(1, 0, 0));
    s.controller->snowflake = &flake->transform();
    auto record = std::make_shared<Injured>(InjuredType::Alpha, 2, true);
    s.controller->Init(record);
    // The 4 points a tick removes exceed the 2 present, so this single tick empties the record and
    // must also put the flake out.
    camp.scene.Step(1.0f);
    EXPECT_EQ(record->FrozenPoint(), 0);
    EXPECT_FALSE(flake->ActiveSelf());
}

TEST(InjuredWarmingTest, GoingToWarmAndStartingToWarm) {
    SurvivorCamp camp;
    auto s = camp.AddSurvivor(Vec3(10, 0, 0));
    InjuredController& c = *s.controller;
    c.GoToWarm();
    EXPECT_EQ(s.record->GetInjuredState(), InjuredState::Froze);
    EXPECT_EQ(c.currentTarget, Vec3(0, 0, 0)) << "the hearth stands at the origin here";
    // With the target off the origin, closeness is seen to be measured from the target: the
    // survivor is first 9.9 away from it, and at 0.15 just 0.05.
    c.currentTarget = Vec3(0.1f, 0, 0);  // any point off the origin
    c.TrySartWarm();
    EXPECT_EQ(s.record->GetInjuredState(), InjuredState::Froze) << "not close yet";
    c.transform().SetPosition(Vec3(0.15f, 0, 0));
    c.TrySartWarm();
    EXPECT_EQ(s.record->GetInjuredState(), InjuredState::Warm);
    EXPECT_EQ(s.anim->started.back(), ToolType::Warm);
    EXPECT_EQ(s.record->InjuredPosition(), Vec3(0.15f, 0, 0)) << "warming saves where the survivor stands";
    c.GoToWarm();
    EXPECT_EQ(s.record->GetInjuredState(), InjuredState::Warm) << "already warming";
}

TEST(InjuredWarmingTest, AWarmSurvivorAsksForWorkOnlyAfterThePause) {
    SurvivorCamp camp;
    camp.player().AddWarehouse(std::make_shared<PlayerWarehouse>(ResourceType::Wood, 10, TechnologyType::WoodWarehouse));
    auto s = camp.AddSurvivor(Vec3(1, 0, 0));
    // The comparison is strict: 0.5 is not enough, 0.51 is. Setting the timer by hand avoids
    // stepping the scene.
    s.controller->taskTimer = 0.5f;  // equal to newTaskTime: not yet
    EXPECT_FALSE(s.controller->HaveTask());
    EXPECT_EQ(s.record->InjuredTask(), nullptr);
    s.controller->taskTimer = 0.51f;
    // IsWarmed does more than answer: it leads to the task being taken and the warming animation
    // being stopped, which the checks after it rely on.
    EXPECT_TRUE(s.controller->IsWarmed()) << "warm and now holding a warehouse sub-task";
    EXPECT_EQ(s.record->InjuredTask()->GetTaskType(), UnitTaskType::DeliveryToWarehouse);
    EXPECT_EQ(s.anim->stops, 1) << "the warming animation stops";

    auto newcomer = camp.AddSurvivor(Vec3(1, 0, 0), std::make_shared<Injured>(InjuredType::Beta, 0, false));
    newcomer.controller->taskTimer = 10;
    EXPECT_FALSE(newcomer.controller->HaveTask()) << "a survivor not taken in never asks";
    EXPECT_TRUE(newcomer.controller->NeedToWarm());
}

TEST(InjuredWarmingTest, WalkingStatesDriveTheAgentOthersParkAsAnObstacle) {
    SurvivorCamp camp(R"({"InjuredAdditionalMoveSpeed": 0.1})");
    for (int i = 0; i < 3; ++i) camp.player().GetPlayerTechnology(TechnologyType::MoveSpeed).UpgradeTechnology();
    auto s = camp.AddSurvivor(Vec3(10, 0, 0));
    InjuredController& c = *s.controller;
    c.targetTransform = &camp.hearth->transform();
    c.currentTarget = Vec3(1, 0, 1);
    s.record->SetInjuredState(InjuredState::Deliver);
    c.Move();
    EXPECT_TRUE(s.agent->Enabled());
    EXPECT_FALSE(s.obstacle->Enabled());
    EXPECT_FLOAT_EQ(s.agent->speed, 6.5f);
    EXPECT_FLOAT_EQ(s.anim->speed, 6.5f);
    // Agent and obstacle swap over: a parked survivor blocks the way, a walking one does not, and
    // the two are not enabled together.
    for (InjuredState parked : {InjuredState::Warm, InjuredState::Collect, InjuredState::Wait}) {
        s.record->SetInjuredState(parked);
        c.Move();
        EXPECT_FALSE(s.agent->Enabled());
        EXPECT_TRUE(s.obstacle->Enabled());
        EXPECT_EQ(s.anim->speed, 0.0f);
    }
}

// Survivors sent to warm up each head for a spot of their own, every one within reach of the
// fire, so those standing there do not close the way for the walkers.
TEST(InjuredWarmingTest, EachSurvivorWarmsAtItsOwnSpotWithinReachOfTheFire) {
    for (float reach : {3.0f, 1.5f}) {
        SurvivorCamp camp(R"({"WarmDistance": )" + std::to_string(reach) + "}");
        GameObject* contact = camp.scene.CreateObject("Contact", &camp.hearth->gameObject());
        contact->transform().SetLocalPosition(Vec3(0, 0, -2.3f));
        camp.hearth->contactPoint = &contact->transform();
        std::vector<Vec3> spots;
        // Earlier survivors stay in the camp with their targets while later ones choose, so twelve
        // have to share the half circle in front of the fire.
        for (int i = 0; i < 12; ++i) {
            auto s = camp.AddSurvivor(Vec3(10, 0, static_cast<float>(i)));
            s.record->SetInjuredState(InjuredState::Move);
            s.controller->GoToWarm();
            spots.push_back(s.controller->currentTarget);
        }
        const Vec3 fire = camp.hearth->ContactPoint().Position();
        for (std::size_t i = 0; i < spots.size(); ++i) {
            EXPECT_LE(glm::distance(spots[i], fire), reach) << "spot " << i << ", reach " << reach;
            // The contact point lies at z = -2.3 with the building behind it, so a good spot has a
            // lower z, give or take 0.01.
            EXPECT_LT(spots[i].z, fire.z + 0.01f) << "spot " << i << " is on the building's side";
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_GT(glm::distance(spots[i], spots[j]), 0.3f) << "spots " << j << " and " << i << ", reach " << reach;
        }
    }
}

// Held up by the crowd short of its spot, a survivor beyond the fire's reach does not settle down
// to warm there (it would freeze for good); within reach it does.
TEST(InjuredWarmingTest, ASurvivorSettlesToWarmOnlyWithinTheFiresReach) {
    SurvivorCamp camp(R"({"WarmDistance": 3})");
    auto s = camp.AddSurvivor(Vec3(10, 0, 0));
    InjuredController& c = *s.controller;
    s.record->SetInjuredState(InjuredState::Move);
    c.GoToWarm();
    c.currentTarget = Vec3(0, 0, 4.5f);  // a spot whose crowd stops it 1.4 short, 3.1 from the fire
    c.transform().SetPosition(Vec3(0, 0, 3.1f));
    // The target is 1.4 away, inside this stopping distance, so arrival alone would let the
    // survivor settle. The 3.1 to the fire, over the limit of 3, is what refuses it.
    c.stoppingDistance = 2.0f;  // as a crowded arrival counts it
    c.TrySartWarm();
    EXPECT_EQ(s.record->GetInjuredState(), InjuredState::Froze) << "beyond the reach of the fire";
    c.transform().SetPosition(Vec3(0, 0, 2.9f));
    c.currentTarget = Vec3(0, 0, 4.2f);
    c.TrySartWarm();
    EXPECT_EQ(s.record->GetInjuredState(), InjuredState::Warm);
}

// A walker that makes no headway toward its target walks through the others until it has come
// clear, and steers round them again once it has.
TEST(InjuredWarmingTest, AWedgedWalkerWalksThroughOthersUntilClear) {
    SurvivorCamp camp;
    auto s = camp.AddSurvivor(Vec3(10, 0, 0));
    InjuredController& c = *s.controller;
    c.targetTransform = &camp.hearth->transform();
    c.currentTarget = Vec3(-10, 0, 0);
    s.record->SetInjuredState(InjuredState::Deliver);
    // The fake agent does not move anything, so this helper shifts the survivor toward the target
    // itself, before Move judges its headway.
    auto walk = [&](float seconds, float speed) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            camp.scene.Step(1.0f / 60);
            c.transform().SetPosition(c.transform().Position() + Vec3(-speed / 60, 0, 0));
            c.Move();
        }
    };
    walk(3.0f, 1.0f);
    EXPECT_FALSE(s.agent->passThrough) << "walking on, it steers round others";
    walk(1.5f, 0.1f);
    EXPECT_FALSE(s.agent->passThrough) << "slowed for a moment is not wedged";
    walk(2.5f, 0.0f);
    EXPECT_TRUE(s.agent->passThrough) << "no headway for two seconds";
    // One unit from where it stuck is too near to steer again; after two more, three in all, it is
    // clear.
    walk(1.0f, 1.0f);
    EXPECT_TRUE(s.agent->passThrough) << "not clear yet";
    walk(2.0f, 1.0f);
    EXPECT_FALSE(s.agent->passThrough) << "clear of where it stuck";
    walk(3.0f, 0.0f);
    // Stops the test unless the walker is wedged again, since the last check would otherwise prove
    // nothing.
    ASSERT_TRUE(s.agent->passThrough);
    s.record->SetInjuredState(InjuredState::Collect);
    c.Move();
    EXPECT_FALSE(s.agent->passThrough) << "standing at work, it is an obstacle like any other";
}

TEST(InjuredWarmingTest, ATargetOffTheMeshLeavesTheSurvivorStanding) {
    SurvivorCamp camp;
    auto s = camp.AddSurvivor(Vec3(10, 0, 0));
    // SamplePosition now finds no point, so there is nowhere to walk and Move parks the survivor
    // as an obstacle.
    s.agent->onMesh = false;
    s.controller->GoToWarm();
    EXPECT_EQ(s.controller->currentTarget, Vec3(0, 0, 0));
    s.controller->Move();
    EXPECT_TRUE(s.obstacle->Enabled());
}

TEST(InjuredWarmingTest, ATapTakesANewcomerInOnce) {
    SurvivorCamp camp;
    std::vector<SoundType> sounds;
    // The handler refers to a local and the event outlives the test, so it is removed before the
    // checks.
    SoundManagerEvents::PlaySomeSoundOnce.SubscribeFn(&sounds, [&](SoundType t) { sounds.push_back(t); });
    auto s = camp.AddSurvivor(Vec3(10, 0, 0), std::make_shared<Injured>(InjuredType::Beta, 20, false));
    s.controller->OnTapped(hl::RayHit{});
    // The first tap makes the record active; the second finds it so and does nothing, hence a
    // single click.
    s.controller->OnTapped(hl::RayHit{});
    SoundManagerEvents::PlaySomeSoundOnce.UnsubscribeFn(&sounds);
    EXPECT_TRUE(s.record->IsActive());
    EXPECT_EQ(sounds, std::vector<SoundType>{SoundType::ButtonClick});
}

}  // namespace
}  // namespace hl::game
