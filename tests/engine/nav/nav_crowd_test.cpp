// The crowd as a whole: what its steering costs as it fills up, that cheaper steering still gets
// everyone where they are going, and that a crowd outgrowing its places walks on unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/nav/NavFixture.h"

namespace hl::navtest {
namespace {

// Two groups of `perSide` walkers, in rows of ten, facing each other across a 70 x 50 field with
// four footprints in the middle; each walker heads for the mirror image of where it starts, so
// the groups cross through each other and around the footprints. The places are two metres apart
// each way, so a walker can still slip between those that have arrived.
struct CrossingCrowds : NavScene {
    std::vector<NavAgent*> walkers;
    std::vector<Vec3> goals;

    explicit CrossingCrowds(int perSide, int capacity = 16) : NavScene(capacity) {
        Ground({0, 0, 0}, {70, 0, 50});
        for (int i = 0; i < 4; ++i) Carve({-6.0f + 12.0f * static_cast<float>(i % 2), 0, -6.0f + 12.0f * static_cast<float>(i / 2)}, {4, 3, 4}, 20.0f * static_cast<float>(i));
        for (int side = 0; side < 2; ++side) {
            const float x = side == 0 ? -30.0f : 30.0f;
            for (int i = 0; i < perSide; ++i) {
                const float along = 2.0f * static_cast<float>(i / 10);
                const Vec3 start{side == 0 ? x + along : x - along, 0, -13.5f + 3.0f * static_cast<float>(i % 10)};
                walkers.push_back(Agent(start));
                walkers.back()->speed = 5;
                walkers.back()->acceleration = 20;
                walkers.back()->radius = 0.35f;
                walkers.back()->stoppingDistance = 0.1f;
                goals.push_back({-start.x, 0, -start.z});
            }
        }
    }

    void SendEveryone() {
        for (std::size_t i = 0; i < walkers.size(); ++i) ASSERT_TRUE(walkers[i]->SetDestination(goals[i]));
    }
    std::size_t Arrived() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < walkers.size(); ++i)
            n += Flat(walkers[i]->transform().Position(), goals[i]) < kThere ? 1 : 0;
        return n;
    }
    std::string Stragglers() const {
        std::string where;
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const Vec3 p = walkers[i]->transform().Position();
            if (Flat(p, goals[i]) >= kThere)
                where += " #" + std::to_string(i) + " at (" + std::to_string(p.x) + "," + std::to_string(p.z) + ")";
        }
        return where;
    }
};

// A few, a busy and a very busy crowd: each crossing gets everyone there, and in the busy ones
// each walker's avoidance weighs far fewer candidate velocities.
TEST(NavCrowd, EveryWalkerOfASmallOrBigCrowdCrossesAndTheBigOnesSteerMoreCheaply) {
    std::vector<double> perWalker;
    for (int perSide : {12, 40, 100}) {
        CrossingCrowds s(perSide);
        s.Build();
        s.SendEveryone();
        long samples = 0;
        int steps = 0;
        const float took = s.StepUntil([&] { return s.Arrived() == s.walkers.size(); }, 40.0f, [&] {
            // The first five seconds, while both groups walk and meet.
            if (steps++ < 300) samples += s.world.AvoidanceSamples(); });
        EXPECT_GT(took, 0) << 2 * perSide << " walkers; not there:" << s.Stragglers();
        perWalker.push_back(static_cast<double>(samples) / (300.0 * static_cast<double>(s.walkers.size())));
    }
    EXPECT_GT(perWalker[0], 0);
    EXPECT_LT(perWalker[1], 0.7 * perWalker[0]) << "80 walkers";
    EXPECT_LT(perWalker[2], 0.7 * perWalker[0]) << "200 walkers";
}

TEST(NavCrowd, AnAgentHeldStillWeighsNoCandidatesAndStaysPut) {
    NavScene s;
    s.Ground({0, 0, 0}, {30, 0, 30});
    // Within each other's reach (twelve radii) from the start: walkers out of reach weigh nothing.
    NavAgent* walker = s.Agent({-2, 0, 0});
    NavAgent* other = s.Agent({2, 0, 0.3f});
    s.Build();
    ASSERT_TRUE(walker->SetDestination({6, 0, 0}));
    ASSERT_TRUE(other->SetDestination({-6, 0, 0}));
    s.Run(0.2f);
    EXPECT_GT(s.world.AvoidanceSamples(), 0) << "two walkers heading for each other";

    walker->SetStopped(true);
    other->SetStopped(true);
    s.Run(0.5f);
    EXPECT_EQ(s.world.AvoidanceSamples(), 0) << "both stopped on their way";
    const Vec3 stood = walker->transform().Position();
    s.Run(0.5f);
    EXPECT_EQ(walker->transform().Position(), stood);
    EXPECT_EQ(walker->Velocity(), Vec3(0, 0, 0));

    walker->SetStopped(false);
    s.Run(kFrame);
    EXPECT_GT(s.world.AvoidanceSamples(), 0) << "walking on";
}

// Members moved into a bigger crowd keep everything they had; the walk then matches, bit for
// bit, one in a crowd that was big enough from the start.
TEST(NavCrowd, ACrowdThatGrowsWhileEveryoneWalksWalksOnExactlyAsABigOneWould) {
    CrossingCrowds grows(10, 4), big(10, 64);
    // Four walk first; the others join a second later, while the four are on their way.
    auto start = [](CrossingCrowds& s) {
        for (std::size_t i = 4; i < s.walkers.size(); ++i) s.walkers[i]->SetEnabled(false);
        s.Build();
        for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(s.walkers[i]->SetDestination(s.goals[i]));
        s.Run(1.0f);
        for (std::size_t i = 4; i < s.walkers.size(); ++i) s.walkers[i]->SetEnabled(true);
        s.scene.Step(kFrame);
        for (std::size_t i = 4; i < s.walkers.size(); ++i) ASSERT_TRUE(s.walkers[i]->SetDestination(s.goals[i]));
    };
    start(grows);
    start(big);
    ASSERT_EQ(grows.world.CrowdCapacity(), 32) << "grew from 4 while walking";
    ASSERT_EQ(big.world.CrowdCapacity(), 64);
    for (int frame = 0; frame < 240; ++frame) {
        grows.scene.Step(kFrame);
        big.scene.Step(kFrame);
    }
    for (std::size_t i = 0; i < grows.walkers.size(); ++i) {
        EXPECT_EQ(grows.walkers[i]->transform().Position(), big.walkers[i]->transform().Position()) << "walker " << i;
        EXPECT_EQ(grows.walkers[i]->Velocity(), big.walkers[i]->Velocity()) << "walker " << i;
    }
}

}  // namespace
}  // namespace hl::navtest
