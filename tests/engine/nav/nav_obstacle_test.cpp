/*
 * Walkers meet standing obstacles on a built mesh, and the obstacles must turn them aside or hold
 * them up without being moved themselves. Each test places the ground and bodies first, builds the
 * mesh, and only then sets destinations, because a destination needs a mesh. The scene is then
 * stepped and the outcome read mostly from positions. Standers are compared for exact equality, so
 * even a tiny push fails a test.
 */
#include <gtest/gtest.h>

#include "tests/engine/nav/NavFixture.h"

namespace hl::navtest {
namespace {

// The obstacle stands at the origin, on the straight line from the walker's start at x = -6 to x =
// 6. The mesh is left unbuilt so that a test can still switch the obstacle first.
struct Crossing : NavScene {
    NavAgent* walker = nullptr;
    NavObstacle* stander = nullptr;
    Crossing() {
        Ground({0, 0, 0}, {40, 0, 40});
        walker = Agent({-6, 0, 0});
        walker->speed = 3;
        stander = Obstacle({0, 0, 0});
    }
};

TEST(NavObstacle, AWalkerGoesAroundAStandingObstacleOnlyWhileItIsEnabled) {
    for (bool enabled : {true, false}) {
        Crossing s;
        s.stander->SetEnabled(enabled);
        s.Build();
        ASSERT_TRUE(s.walker->SetDestination({6, 0, 0}));
        // Starts far above any distance on this ground, so the first measured one replaces it.
        float closest = 1e9f;
        // The 12 units take about 4 seconds at speed 3, so the limit of 15 leaves ample room for a
        // detour. A result above zero means arrival, one below zero that time ran out.
        float took = s.StepUntil([&] { return Flat(s.walker->transform().Position(), {6, 0, 0}) < 0.2f; }, 15,
                                 [&] { closest = std::min(closest, Flat(s.walker->transform().Position(), {0, 0, 0})); });
        EXPECT_GT(took, 0) << (enabled ? "enabled" : "disabled");
        if (enabled)
            EXPECT_GT(closest, 0.6f) << "radii 0.4 + 0.4; a little squeeze is allowed";
        else
            EXPECT_LT(closest, 0.1f) << "a disabled obstacle blocks nobody";
        EXPECT_EQ(s.stander->transform().Position(), Vec3(0, 0, 0));
    }
}

TEST(NavObstacle, AWalkerHeadingForTheObstaclesSpotStopsShortAndDoesNotPushIt) {
    Crossing s;
    s.Build();
    ASSERT_TRUE(s.walker->SetDestination({0, 0, 0}));
    // Six seconds at speed 3 would cover 18 units, three times the way to the obstacle, so the
    // walker has time left to lean on it.
    s.Run(6);
    EXPECT_GT(Flat(s.walker->transform().Position(), {0, 0, 0}), 0.6f);
    EXPECT_LT(Flat(s.walker->transform().Position(), {0, 0, 0}), 1.5f) << "it should have come close";
    EXPECT_EQ(s.stander->transform().Position(), Vec3(0, 0, 0));
    // Paths stay complete through a standing survivor.
    EXPECT_EQ(s.walker->PathStatus(), NavPathStatus::Complete);
}

// A lane between two houses, closed by two survivors standing side by side across it: steering
// round them cannot get a walker through; walking through the others can, and pushes nobody.
TEST(NavObstacle, AWalkerPassingThroughGetsPastStandersThatCloseItsWay) {
    for (bool passThrough : {false, true}) {
        NavScene s;
        s.Ground({0, 0, 0}, {40, 0, 40});
        // The houses are 4 deep and centred at z = 3 and -3, so their inner walls lie at 1 and -1
        // and leave a lane 2 wide.
        s.Carve({0, 0, 3.0f}, {4, 2, 4}, 0, "North");
        s.Carve({0, 0, -3.0f}, {4, 2, 4}, 0, "South");
        NavObstacle* a = s.Obstacle({0, 0, 0.45f}, "A");
        NavObstacle* b = s.Obstacle({0, 0, -0.45f}, "B");
        NavAgent* walker = s.Agent({-6, 0, 0});
        walker->speed = 3;
        walker->SetPassThrough(passThrough);
        s.Build();
        ASSERT_TRUE(walker->SetDestination({6, 0, 0}));
        float took = s.StepUntil([&] { return Flat(walker->transform().Position(), {6, 0, 0}) < 0.3f; }, 15);
        if (passThrough)
            EXPECT_GT(took, 0) << "it should have walked through the standers";
        else
            EXPECT_LT(took, 0) << "the lane is closed to a walker that steers round others; the test shows nothing";
        EXPECT_EQ(a->transform().Position(), Vec3(0, 0, 0.45f));
        EXPECT_EQ(b->transform().Position(), Vec3(0, 0, -0.45f));
    }
}

// A survivor switches between walking and standing; the one going off is switched first.
TEST(NavObstacle, TogglingAgentAndObstacleOnOneObjectParksAndReleasesIt) {
    NavScene s;
    s.Ground({0, 0, 0}, {40, 0, 40});
    GameObject* survivor = s.scene.CreateObject("Survivor");
    survivor->transform().SetPosition({-4, 0, 0});
    auto* agent = survivor->AddComponent<NavAgent>();
    auto* obstacle = survivor->AddComponent<NavObstacle>();
    obstacle->SetEnabled(false);
    NavAgent* other = s.Agent({4, 0, 0}, "Other");
    s.Build();

    ASSERT_TRUE(agent->SetDestination({0, 0, 0}));
    s.Run(0.5f);
    agent->SetEnabled(false);
    obstacle->SetEnabled(true);
    EXPECT_TRUE(obstacle->IsOnMesh());
    // Taken after the switch, so the comparison below covers only what the other walker does.
    Vec3 parked = survivor->transform().Position();

    // The other one walks right through where the survivor stands and must not shift it.
    ASSERT_TRUE(other->SetDestination(parked));
    s.Run(3);
    EXPECT_EQ(survivor->transform().Position(), parked);
    EXPECT_GT(Flat(other->transform().Position(), parked), 0.6f);

    obstacle->SetEnabled(false);
    agent->SetEnabled(true);
    ASSERT_TRUE(agent->SetDestination({-4, 0, 6})) << "usable in the same frame it is enabled";
    s.Run(1);
    EXPECT_GT(Flat(survivor->transform().Position(), parked), 1.0f);
}

}  // namespace
}  // namespace hl::navtest
