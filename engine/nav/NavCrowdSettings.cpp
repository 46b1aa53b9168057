#include "engine/nav/NavCrowdSettings.h"

#include <DetourCrowd.h>

#include <algorithm>

namespace hl {

namespace {

constexpr unsigned char kWalkerFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                                       DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;

// Ranges in agent radii: the usual ones, and a big crowd's.
constexpr float kQueryRadii = 12.0f;
constexpr float kBigCrowdQueryRadii = 8.0f;
constexpr float kPathOptimizationRadii = 30.0f;
constexpr float kPassThroughQueryRange = 0.001f;  // world units

// One set of weights for every layout; only how finely the candidates are laid out differs: a
// centre and `rings` rings of `divs` directions around it, refined `depth` times around the best.
dtObstacleAvoidanceParams Avoidance(unsigned char divs, unsigned char rings, unsigned char depth) {
    dtObstacleAvoidanceParams a{};
    a.velBias = 0.5f;
    a.weightDesVel = 2.0f;
    a.weightCurVel = 0.75f;
    a.weightSide = 0.75f;
    a.weightToi = 2.5f;
    a.horizTime = 2.5f;
    a.gridSize = 33;
    a.adaptiveDivs = divs;
    a.adaptiveRings = rings;
    a.adaptiveDepth = depth;
    return a;
}

}  // namespace

void ConfigureAvoidance(dtCrowd& crowd) {
    // Odd numbers of directions only: this Detour lays out an even number with one candidate per
    // ring left unset, so the result would depend on whatever lay on the stack.
    const dtObstacleAvoidanceParams fine = Avoidance(7, 2, 3);
    const dtObstacleAvoidanceParams medium = Avoidance(5, 2, 2);
    crowd.setObstacleAvoidanceParams(static_cast<int>(NavAvoidance::Fine), &fine);
    crowd.setObstacleAvoidanceParams(static_cast<int>(NavAvoidance::Medium), &medium);
}

NavMemberSettings ChooseMemberSettings(const NavMemberState& m) {
    NavMemberSettings s;
    const bool big = m.walkers > kFineAvoidanceWalkers;
    s.collisionQueryRange = m.radius * (big ? kBigCrowdQueryRadii : kQueryRadii);
    s.pathOptimizationRange = m.radius * kPathOptimizationRadii;
    s.avoidance = big ? NavAvoidance::Medium : NavAvoidance::Fine;
    s.updateFlags = kWalkerFlags;
    const bool heldStill = m.speed == 0.0f && m.hasTarget;
    const bool lastStretch = m.distanceToEnd < std::max(3.0f * m.radius, 1.0f);
    const bool alone = m.neighbours == 0;
    if (heldStill || lastStretch || alone) s.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    if (m.inTargetPolygon) s.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OPTIMIZE_VIS);
    if (m.passThrough) {
        // Neighbours are looked for within the query range: a range this short finds none, so
        // nothing steers it aside or pushes it back. The mesh edges are still weighed.
        s.collisionQueryRange = kPassThroughQueryRange;
        s.updateFlags &= static_cast<unsigned char>(~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION));
    }
    return s;
}

}  // namespace hl
