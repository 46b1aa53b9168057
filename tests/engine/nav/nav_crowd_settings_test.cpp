// Which walkers weigh candidate velocities, and how finely: avoidance is most of a crowd step, so
// it must be spent exactly where someone is near and there is a way left to walk.
#include <gtest/gtest.h>
#include <recastnavigation/DetourCrowd.h>

#include <limits>

#include "engine/nav/NavCrowdSettings.h"

namespace hl {
namespace {

constexpr float kFar = std::numeric_limits<float>::infinity();

NavMemberState Walker(int neighbours, int walkers) {
    NavMemberState m;
    m.radius = 0.35f;
    m.speed = 3.0f;
    m.hasTarget = true;
    m.distanceToEnd = kFar;
    m.neighbours = neighbours;
    m.walkers = walkers;
    return m;
}

bool Avoids(const NavMemberSettings& s) { return (s.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0; }

TEST(NavCrowdSettings, OnlyAWalkerWithSomeoneNearWeighsItsWay) {
    struct Case {
        const char* what;
        NavMemberState state;
        bool avoids;
        NavAvoidance layout;
    };
    NavMemberState held = Walker(3, 10);
    held.speed = 0;
    NavMemberState lastStretch = Walker(3, 10);
    lastStretch.distanceToEnd = 0.5f;
    NavMemberState passing = Walker(3, 10);
    passing.passThrough = true;
    const Case cases[] = {
        {"alone in a small camp", Walker(0, 10), false, NavAvoidance::Fine},
        {"alone in a big crowd", Walker(0, 300), false, NavAvoidance::Medium},
        {"with neighbours in a small camp", Walker(2, 10), true, NavAvoidance::Fine},
        {"with neighbours in a big crowd", Walker(2, 300), true, NavAvoidance::Medium},
        {"held still", held, false, NavAvoidance::Fine},
        {"on the last stretch", lastStretch, false, NavAvoidance::Fine},
        {"walking through the others", passing, false, NavAvoidance::Fine},
    };
    for (const Case& c : cases) {
        const NavMemberSettings s = ChooseMemberSettings(c.state);
        EXPECT_EQ(Avoids(s), c.avoids) << c.what;
        EXPECT_EQ(s.avoidance, c.layout) << c.what;
        // Whatever it weighs, a walker still keeps its distance and shortens its path.
        EXPECT_NE(s.updateFlags & DT_CROWD_OPTIMIZE_TOPO, 0) << c.what;
    }
}

TEST(NavCrowdSettings, ABigCrowdLooksLessFarForNeighboursAndAWalkerThroughThemFindsNone) {
    EXPECT_LT(ChooseMemberSettings(Walker(2, 300)).collisionQueryRange,
              ChooseMemberSettings(Walker(2, 10)).collisionQueryRange);
    NavMemberState passing = Walker(3, 10);
    passing.passThrough = true;
    const NavMemberSettings s = ChooseMemberSettings(passing);
    EXPECT_LT(s.collisionQueryRange, 0.01f);
    EXPECT_EQ(s.updateFlags & DT_CROWD_SEPARATION, 0);
}

}  // namespace
}  // namespace hl
