/*
 * Drives NavAgent through small scenes stepped at a fixed frame time and checks how it plans,
 * walks, turns, stops and warps, and how it copes when its mesh is missing, rebuilt or gone. A
 * test usually lays out ground, footprints and agents, calls Build, and then sets a destination,
 * because an agent with no mesh under it refuses one. Walking happens as the scene steps, so the
 * tests either run a fixed time and look at the result, or step until a condition holds and judge
 * the seconds that took. The agent's transform is the shared state: the walk writes it, and a test
 * may write it too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/nav/NavFixture.h"

namespace hl::navtest {
namespace {

// Open ground, 40 x 40, at y = 0.
struct OpenGround : NavScene {
    // Centred on the origin, 40 across puts the edges at -20 and 20. The tests on this ground stay
    // well inside that, apart from one warp to x = 90 that is meant to fail.
    OpenGround() { Ground({0, 0, 0}, {40, 0, 40}); }
};

TEST(NavAgent, WalksToItsDestinationAtItsSpeedOnTheGround) {
    // Each speed gets a scene of its own, so no crowd state or position carries over from the run
    // before.
    for (float speed : {2.0f, 5.0f, 6.5f}) {
        OpenGround s;
        NavAgent* agent = s.Agent({-6, 0, 0});
        agent->speed = speed;
        agent->acceleration = 200;  // so the time measures the speed, not the start
        s.Build();
        const Vec3 goal{6, 0, 0};
        ASSERT_TRUE(agent->SetDestination(goal));

        // The second callback runs after each step and before the arrival check, so the frame of
        // arrival is sampled as well.
        float fastest = 0, highest = 0;
        float took = s.StepUntil([&] { return glm::length(agent->transform().Position() - goal) < kThere; }, 20,
                                 [&] {
                                     fastest = std::max(fastest, glm::length(agent->Velocity()));
                                     highest = std::max(highest, std::abs(agent->transform().Position().y));
                                 });
        // StepUntil returns -1 when time runs out, so any positive value means the agent arrived.
        ASSERT_GT(took, 0) << "speed " << speed << " never arrived";
        // The last stretch slows down a little, so allow a few frames over distance / speed.
        float ideal = (12 - kThere) / speed;
        // At speed 2 the way is 11.8 / 2 = 5.9 s, so the time must fall between about 5.87 s and
        // 6.47 s. The lower bound catches an agent that moves faster than its speed, the upper one
        // an agent that dawdles.
        EXPECT_GE(took, ideal - 2 * kFrame) << "speed " << speed;
        EXPECT_LE(took, ideal * 1.08f + 0.1f) << "speed " << speed;
        EXPECT_LE(fastest, speed * 1.01f) << "speed " << speed;
        EXPECT_LT(highest, 0.01f) << "the transform must follow the mesh height";
    }
}

TEST(NavAgent, FollowsThePathAroundAFootprintAndReportsWhatIsLeft) {
    OpenGround s;
    // The footprint covers -3 to 3 on both axes and lies squarely on the straight line from x = -8
    // to x = 8, so the agent has to bend around it.
    NavCarve* house = s.Carve({0, 0, 0}, {6, 3, 6});
    NavAgent* agent = s.Agent({-8, 0, 0});
    agent->speed = 4;
    s.Build();
    const Vec3 goal{8, 0, 0};
    NavPath planned;
    ASSERT_TRUE(agent->CalculatePath(goal, planned));
    ASSERT_EQ(planned.status, NavPathStatus::Complete);
    ASSERT_TRUE(agent->SetDestination(goal));
    // SetDestination only asks for a path. Until the next step there is none, and the remaining
    // distance reads as infinity, which nobody can mistake for an arrival.
    EXPECT_TRUE(agent->PathPending());
    EXPECT_TRUE(std::isinf(agent->RemainingDistance()));

    s.Run(kFrame);
    ASSERT_TRUE(agent->HasPath());
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::Complete);
    EXPECT_NEAR(agent->RemainingDistance(), planned.Length(), 0.3f);
    // The straight line is 16 long, while rounding two corners of the footprint takes 2 * sqrt(5 *
    // 5 + 3 * 3) + 6, about 17.7, even for an agent of no width. More than 16.5 therefore proves
    // that the detour is counted.
    EXPECT_GT(agent->RemainingDistance(), 16.5f);

    float last = agent->RemainingDistance();
    bool inside = false;
    float took = s.StepUntil([&] { return glm::length(agent->transform().Position() - goal) < kThere; }, 20, [&] {
        // Taken into the house's own space, the test is a plain comparison with half its size, 3.
        // The flag stays set once raised, so a single frame inside is enough to fail.
        Vec3 local = house->transform().InverseTransformPoint(agent->transform().Position());
        inside = inside || (std::abs(local.x) < 3 && std::abs(local.z) < 3);
        // What is left may shrink or hold from frame to frame but not grow; the millimetre only
        // absorbs rounding.
        EXPECT_LE(agent->RemainingDistance(), last + 1e-3f);
        last = agent->RemainingDistance(); });
    EXPECT_GT(took, 0);
    EXPECT_FALSE(inside);
    EXPECT_LT(agent->RemainingDistance(), kThere);
}

// Survivors head for a building's contact point, which CorrectTarget puts on the mesh: often
// right against the edge cut around the building.
TEST(NavAgent, ReachesADestinationAgainstAFootprintWithoutDithering) {
    OpenGround s;
    s.Carve({0, 0, 0}, {6, 3, 6});
    NavAgent* agent = s.Agent({-8, 0, -8});
    agent->speed = 5;
    s.Build();
    // The point asked for lies inside the footprint, 1 unit in from its z = -3 side, so the answer
    // has to be moved out to walkable mesh.
    std::optional<Vec3> door = s.world.SamplePosition({0, 0, -2}, 5);
    ASSERT_TRUE(door);
    // Arrival is measured in three dimensions, so any height the mesh adds to the sample is
    // dropped to match the ground at 0.
    door->y = 0;
    NavPath path;
    ASSERT_TRUE(agent->CalculatePath(*door, path));
    ASSERT_TRUE(agent->SetDestination(*door));
    float took = s.StepUntil([&] { return glm::length(agent->transform().Position() - *door) < kThere; }, 10);
    ASSERT_GT(took, 0);
    // Getting up to speed costs speed / acceleration at most; a few tenths more for the turn in.
    EXPECT_LT(took, path.Length() / agent->speed * 1.1f + agent->speed / agent->acceleration + 0.5f);
}

TEST(NavAgent, ADestinationOffTheMeshIsRefusedAndAnIslandIsApproachedAsFarAsItGoes) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20}, "Camp");
    // The camp ends at x = 10 and the island begins at x = 17, so there is mesh at both places and
    // no way across the gap of 7.
    s.Ground({20, 0, 0}, {6, 0, 6}, "Island");
    NavAgent* agent = s.Agent({0, 0, 0});
    agent->speed = 5;
    s.Build();

    EXPECT_FALSE(agent->SetDestination({50, 0, 50}));
    EXPECT_FALSE(agent->HasDestination());

    ASSERT_TRUE(agent->SetDestination({20, 0, 0}));
    s.Run(5);
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::Partial);
    // The mesh stops one agent radius short of the ground's edge, so that is as far as the agent
    // can get.
    EXPECT_NEAR(agent->transform().Position().x, 10 - s.surface->agentRadius, 0.3f);
    // The distance is counted to the end of the partial path, not to the target: it is near 0 here
    // although the island's centre is still about 10 away.
    EXPECT_LT(agent->RemainingDistance(), 0.2f);

    NavPath path;
    // True means only that some path was found. Whether it gets all the way there has to be read
    // from the status.
    EXPECT_TRUE(agent->CalculatePath({20, 0, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
}

// An agent keeps its last reach answer while it stands on the same polygon: asked for another
// target, from another polygon, or on a rebuilt mesh, it must answer afresh.
TEST(NavAgent, ItsReachAnswerFollowsTheTargetTheAgentsPlaceAndTheMesh) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20}, "Camp");
    GameObject* island = &s.Ground({20, 0, 0}, {6, 0, 6}, "Island")->gameObject();
    NavAgent* agent = s.Agent({-6, 0, 0});
    agent->speed = 5;
    s.Build();
    s.Run(0.1f);
    const Vec3 camp{6, 0, 0}, onIsland{20, 0, 0};
    // The targets alternate and the second round repeats them, so each question follows an answer
    // about the other target, and a kept answer handed out for the wrong one would show.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(agent->PathComplete(camp)) << round;
        EXPECT_FALSE(agent->PathComplete(onIsland)) << round;
    }
    EXPECT_TRUE(agent->Warp({20, 0, 1}));  // now on the island itself
    EXPECT_TRUE(agent->PathComplete(onIsland));
    EXPECT_FALSE(agent->PathComplete(camp));
    island->SetActive(false);  // gone: the agent stands off the mesh, the target with it
    s.Build();
    EXPECT_FALSE(agent->PathComplete(onIsland));
}

TEST(NavAgent, ADisabledAgentStandsStillAndRefusesDestinations) {
    OpenGround s;
    NavAgent* agent = s.Agent({-6, 0, 0});
    s.Build();
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    s.Run(0.5f);
    Vec3 stoppedAt = agent->transform().Position();
    // Without this check, an agent that never moved at all would pass the standstill test below.
    ASSERT_GT(stoppedAt.x, -5.5f) << "it should have been walking";

    agent->SetEnabled(false);
    EXPECT_FALSE(agent->IsOnMesh());
    // The velocity is cleared by the disabling itself; no step has run in between.
    EXPECT_EQ(agent->Velocity(), Vec3(0, 0, 0));
    EXPECT_FALSE(agent->SetDestination({6, 0, 0}));
    NavPath path;
    EXPECT_FALSE(agent->CalculatePath({6, 0, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    s.Run(1);
    EXPECT_EQ(agent->transform().Position(), stoppedAt);

    // Enabled again, it sets off from where it stood, not from where it joined first.
    agent->SetEnabled(true);
    // Disabling dropped the destination, so enabling does not resume the walk and it has to be set
    // again.
    EXPECT_FALSE(agent->HasDestination());
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    s.Run(kFrame);
    // The agent stopped more than 0.5 from its starting point, so falling back to x = -6 would
    // break the 0.2 limit, while one frame of walking stays within it.
    EXPECT_LT(Flat(agent->transform().Position(), stoppedAt), 0.2f);
}

TEST(NavAgent, MovingItsTransformWarpsTheAgentThere) {
    OpenGround s;
    NavAgent* agent = s.Agent({-6, 0, 0});
    agent->speed = 5;
    s.Build();
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    s.Run(0.3f);

    // As when a saved survivor is put back where it last stood.
    agent->transform().SetPosition({0, 0, 8});
    s.Run(kFrame);
    // One frame at speed 5 covers about 0.08, so the agent may already be walking on from the new
    // place but cannot have been pulled back to the old one.
    EXPECT_LT(Flat(agent->transform().Position(), {0, 0, 8}), 0.2f);
    float took = s.StepUntil([&] { return Flat(agent->transform().Position(), {6, 0, 0}) < kThere; }, 10);
    EXPECT_GT(took, 0) << "it keeps its destination";

    ASSERT_TRUE(agent->Warp({-3, 0, -3}));
    // Unlike a moved transform, which is picked up by the next step, Warp takes effect at once.
    EXPECT_LT(Flat(agent->transform().Position(), {-3, 0, -3}), 1e-3f);
    // A warp off the mesh is refused and leaves the agent exactly where it stood.
    EXPECT_FALSE(agent->Warp({90, 0, 0}));
    EXPECT_LT(Flat(agent->transform().Position(), {-3, 0, -3}), 1e-3f);
}

TEST(NavAgent, RepeatingTheSameDestinationEveryFrameDoesNotHoldItBack) {
    OpenGround s;
    NavAgent* agent = s.Agent({-6, 0, 0});
    agent->speed = 5;
    agent->acceleration = 200;
    s.Build();
    const Vec3 goal{6, 0, 0};
    // The destination is set again after each step. A repeat that threw the path away would keep
    // the agent waiting for a new one. A failed ASSERT here leaves only the callback, not the
    // test.
    float took = s.StepUntil([&] { return Flat(agent->transform().Position(), goal) < kThere; }, 10,
                             [&] { ASSERT_TRUE(agent->SetDestination(goal)); });
    EXPECT_GT(took, 0);
    EXPECT_LE(took, (12 - kThere) / 5 * 1.08f + 0.15f);
}

TEST(NavAgent, StopsAtItsStoppingDistanceAndWhenStopped) {
    OpenGround s;
    NavAgent* agent = s.Agent({-6, 0, 0});
    agent->stoppingDistance = 1.0f;
    s.Build();
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    s.Run(8);
    EXPECT_TRUE(agent->HasArrived());
    EXPECT_NEAR(agent->RemainingDistance(), 1.0f, 0.25f);
    // Exactly zero, not merely small: at its stopping distance the agent settles instead of
    // creeping on.
    EXPECT_EQ(agent->Velocity(), Vec3(0, 0, 0));

    // A stopped agent keeps its path but goes nowhere.
    ASSERT_TRUE(agent->SetDestination({-6, 0, 5}));
    agent->SetStopped(true);
    Vec3 at = agent->transform().Position();
    s.Run(1);
    EXPECT_EQ(agent->transform().Position(), at);
    EXPECT_TRUE(agent->HasPath());
    agent->SetStopped(false);
    s.Run(1);
    EXPECT_GT(Flat(agent->transform().Position(), at), 1.0f);
}

TEST(NavAgent, AgentsEnabledBeforeTheBuildJoinItAndARebuildKeepsThemWhereTheyStand) {
    OpenGround s;
    NavAgent* agent = s.Agent({-6, 0, 0});
    EXPECT_FALSE(agent->IsOnMesh());
    EXPECT_FALSE(agent->SetDestination({6, 0, 0}));
    s.Build();
    EXPECT_TRUE(agent->IsOnMesh());
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    s.Run(1);
    Vec3 at = agent->transform().Position();
    // Built again in mid-walk: the agent must be placed on the new mesh where it stands, with its
    // destination still set, as nobody asks for it again below.
    s.Build();
    EXPECT_TRUE(agent->IsOnMesh());
    EXPECT_LT(Flat(agent->transform().Position(), at), 1e-3f);
    EXPECT_TRUE(agent->HasDestination());
    EXPECT_GT(s.StepUntil([&] { return Flat(agent->transform().Position(), {6, 0, 0}) < kThere; }, 10), 0);
}

TEST(NavAgent, TurnsToFaceWhereItWalks) {
    OpenGround s;
    NavAgent* agent = s.Agent({0, 0, 0});
    agent->angularSpeed = 90;
    s.Build();
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));  // +x: a quarter turn from facing +z
    // Half a second at 90 degrees per second turns 45, so about 45 of the 90 remain, and 30 leaves
    // some slack. The further second is more than enough for the rest.
    s.Run(0.5f);
    float partway = AngleBetween(agent->transform().Rotation(), LookRotation({1, 0, 0}));
    EXPECT_GT(partway, 30.0f) << "90 degrees per second cannot finish a quarter turn in half a second";
    s.Run(1.0f);
    EXPECT_LT(AngleBetween(agent->transform().Rotation(), LookRotation({1, 0, 0})), 1.0f);
}

TEST(NavAgent, OutlivingItsWorldIsHarmless) {
    auto scene = std::make_unique<Scene>();
    scene->CreateObject("Navigation")->AddComponent<NavSurface>();
    scene->CreateObject("Ground")->AddComponent<NavGround>()->size = {20, 0, 20};
    NavAgent* agent = scene->CreateObject("Walker")->AddComponent<NavAgent>();
    {
        // The inner block destroys the world while the scene and the agent live on, the opposite
        // of what would happen if the world were the longer-lived one. Stepping, disabling and
        // destroying the agent afterwards must not reach back into it.
        NavWorld world(*scene);
        ASSERT_TRUE(world.Build());
        ASSERT_TRUE(agent->SetDestination({5, 0, 5}));
    }
    EXPECT_FALSE(agent->IsOnMesh());
    EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
    scene->Step(kFrame);
    agent->SetEnabled(false);
    scene.reset();
}

TEST(NavAgent, ACampThatOutgrowsTheCrowdGetsABiggerOneAndEveryoneStillWalks) {
    NavScene s(4);
    s.Ground({0, 0, 0}, {40, 0, 40});
    s.Build();
    std::vector<NavAgent*> walkers;
    for (int i = 0; i < 9; ++i) walkers.push_back(s.Agent({-12.0f + 3.0f * static_cast<float>(i), 0, -10}));
    NavObstacle* stander = s.Obstacle({0, 0, 8});
    s.scene.Step(kFrame);
    // The nine walkers alone do not fit into 8, so the capacity goes from 4 to 8 to 16. It grows
    // during the step, not when a component is added.
    EXPECT_EQ(s.world.CrowdCapacity(), 16) << "doubled until everyone fits";
    EXPECT_TRUE(stander->IsOnMesh());
    std::vector<Vec3> goals;
    for (NavAgent* w : walkers) {
        ASSERT_TRUE(w->IsOnMesh());
        // Everyone walks 6 along z, from -10 to -4, in parallel lanes 3 apart, so no path crosses
        // another and the stander at z = 8 is out of the way.
        goals.push_back(w->transform().Position() + Vec3(0, 0, 6));
        ASSERT_TRUE(w->SetDestination(goals.back()));
    }
    float took = s.StepUntil([&] {
        for (std::size_t i = 0; i < walkers.size(); ++i)
            // Neighbours push each other a little sideways; the walk is along z.
            if (std::abs(walkers[i]->transform().Position().z - goals[i].z) >= kThere) return false;
        return true;
    },
                             20.0f);
    std::string where;
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        Vec3 p = walkers[i]->transform().Position();
        where += " (" + std::to_string(p.x) + "," + std::to_string(p.z) + " to " + std::to_string(goals[i].z) + ")";
    }
    EXPECT_GT(took, 0) << "every walker arrives, the first ones placed before the crowd grew too:" << where;
}

}  // namespace
}  // namespace hl::navtest
