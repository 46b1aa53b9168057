#pragma once
// How much steering a walking crowd member gets at one step, chosen from where it is and how busy
// the crowd is.
//
// Local avoidance (weighing candidate velocities against the neighbours and the nearby mesh
// edges) is most of a crowd step, so it is spent where it changes something:
// - an agent held still (stopped, or arrived) with a move request weighs nothing: with no speed
//   to give it, every candidate is the zero velocity it already has. (Without a request the crowd
//   keeps its last desired speed and avoidance can still nudge it aside, so that one keeps it.)
// - on the last stretch to the end of its path it walks straight in (avoidance weighs the time to
//   reach a wall and would dither in front of a door); collisions still keep agents apart;
// - with no other crowd member within reach at the last step nothing is weighed: it takes the
//   velocity its path asks for. The corridor keeps it on the mesh and its path keeps it off the
//   edges, and the mesh edges alone would only nudge it (most walkers in a spread-out camp are
//   such loners, and weighing them was a tenth of the whole game's time);
// - in a crowd of more than kFineAvoidanceWalkers agents everyone gets the less fine layout, so a
//   camp of hundreds costs about half as much per walker as a few survivors' best would.
// A big crowd also looks for neighbours and mesh edges over a shorter range: the closest six
// neighbours (all the crowd keeps) stand well within it, and the neighbour search and every edge
// weighed cost each candidate.
// Shortening the path by what is in sight is skipped while the agent walks inside its target's
// polygon: the path is that one polygon and nothing in the step can change it, so there is only a
// ray cast to pay for.
//
// A pure function of the state it is given; NavWorld applies it to every agent before each step.
class dtCrowd;

namespace hl {

// The avoidance layouts, by the index the crowd keeps their parameters under. Candidates per
// agent and step, at most: Fine 45, Medium 22.
enum class NavAvoidance : unsigned char {
    Fine = 0,
    Medium = 1
};

// Registers every NavAvoidance layout's parameters with the crowd.
void ConfigureAvoidance(dtCrowd& crowd);

// Agents in the crowd up to which walkers with someone near get Fine.
constexpr int kFineAvoidanceWalkers = 48;

struct NavMemberState {
    float radius = 0;              // world units
    float speed = 0;               // what it may walk at this step; 0 holds it still
    bool hasTarget = false;        // a move request in any state (planning, following, failed)
    float distanceToEnd = 0;       // along the crowd's next corners; infinity when the end is further
    int neighbours = 0;            // crowd members within reach at the last step
    int walkers = 0;               // agents in the crowd
    bool inTargetPolygon = false;  // following a path that is only its target's polygon
    bool passThrough = false;      // sees no neighbours: no avoidance, separation or collisions
};

struct NavMemberSettings {
    unsigned char updateFlags = 0;  // Detour's DT_CROWD_* flags
    NavAvoidance avoidance = NavAvoidance::Fine;
    float collisionQueryRange = 0;  // world units
    float pathOptimizationRange = 0;
};

NavMemberSettings ChooseMemberSettings(const NavMemberState& member);

}  // namespace hl
