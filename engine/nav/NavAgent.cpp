/*
 * Steers an object as an agent in a Detour crowd owned by NavWorld. Enabling joins the world, and
 * disabling or destruction leaves it; in between, crowdIndex_ names the agent, and IsOnMesh is
 * checked before the crowd is read. SetDestination only files a request, so the path queries read
 * its progress from the crowd agent's target state.
 */
#include "engine/nav/NavAgent.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"

namespace hl {

namespace {
// Two requests this close are the same request (survivors repeat theirs every frame).
constexpr float kSameDestination = 1e-4f;
// Caps the corner buffer on the stack at 768 floats. A path with more corners is measured only as
// far as the buffer reaches.
constexpr int kMaxCorners = 256;
}  // namespace

NavAgent::~NavAgent() {
    if (world_) world_->Leave(*this);
}

void NavAgent::OnEnabled() {
    if (auto* world = scene().GetService<NavWorld>()) world->Join(*this);
}

void NavAgent::OnDisabled() {
    if (world_) world_->Leave(*this);
}

bool NavAgent::SetDestination(const Vec3& point) {
    if (!IsOnMesh()) return false;
    const dtCrowdAgent* ag = world_->crowd_->getAgent(crowdIndex_);
    // Compares with the point as asked, not as snapped: a caller repeating a point 0.5 off the
    // mesh would otherwise file a new request each time. A failed target is let through so that
    // repeating it tries again.
    if (destination_ && glm::length(point - requested_) < kSameDestination &&
        ag->targetState != DT_CROWDAGENT_TARGET_FAILED)
        return true;
    Vec3 target;
    dtPolyRef ref = world_->Snap(point, target);
    if (ref == 0 || !world_->crowd_->requestMoveTarget(crowdIndex_, ref, &target.x)) return false;
    // Written only once the crowd has accepted the request, so a refused one leaves the earlier
    // destination in place.
    destination_ = target;
    requested_ = point;
    arrived_ = false;
    return true;
}

Vec3 NavAgent::Destination() const { return destination_ ? *destination_ : transform().Position(); }

void NavAgent::ResetPath() {
    destination_.reset();
    arrived_ = false;
    if (IsOnMesh()) world_->crowd_->resetMoveTarget(crowdIndex_);
}

Vec3 NavAgent::Velocity() const {
    if (!IsOnMesh()) return {0, 0, 0};
    const float* v = world_->crowd_->getAgent(crowdIndex_)->vel;
    return {v[0], v[1], v[2]};
}

bool NavAgent::PathPending() const {
    if (!IsOnMesh() || !destination_) return false;
    unsigned char state = world_->crowd_->getAgent(crowdIndex_)->targetState;
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavAgent::HasPath() const {
    return IsOnMesh() && destination_ &&
           world_->crowd_->getAgent(crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

NavPathStatus NavAgent::PathStatus() const {
    // A path still being computed also reports Invalid; PathPending tells the two apart.
    if (!HasPath()) return NavPathStatus::Invalid;
    return world_->crowd_->getAgent(crowdIndex_)->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

float NavAgent::RemainingDistance() const {
    if (!destination_ || !IsOnMesh()) return 0.0f;
    // Infinity keeps a "close enough" test from taking a path not yet found for an arrival.
    if (PathPending()) return std::numeric_limits<float>::infinity();
    if (!HasPath()) return 0.0f;
    const dtCrowdAgent* ag = world_->crowd_->getAgent(crowdIndex_);
    float corners[kMaxCorners * 3];
    int count = 0;
    if (dtStatusFailed(world_->query_->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                                        ag->corridor.getPathCount(), corners, nullptr, nullptr,
                                                        &count, kMaxCorners)))
        return 0.0f;
    NavPath path;
    // Starts the list at the agent itself; if the first corner repeats that point, it adds no
    // length.
    path.corners.push_back({ag->npos[0], ag->npos[1], ag->npos[2]});
    for (int i = 0; i < count; ++i) path.corners.push_back({corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]});
    return path.Length();
}

bool NavAgent::Warp(const Vec3& point) {
    // Off the mesh there is no agent to place, so the transform takes the point unsnapped.
    if (!IsOnMesh()) {
        transform().SetPosition(point);
        return true;
    }
    Vec3 onMesh;
    if (world_->Snap(point, onMesh) == 0) return false;
    world_->Place(*this, onMesh);
    return IsOnMesh();
}

bool NavAgent::CalculatePath(const Vec3& target, NavPath& path) const {
    path = NavPath{};
    if (!IsOnMesh()) return false;
    const float* at = world_->crowd_->getAgent(crowdIndex_)->npos;
    path = world_->CalculatePath({at[0], at[1], at[2]}, target);
    return path.status != NavPathStatus::Invalid;
}

bool NavAgent::PathComplete(const Vec3& target) const {
    if (!IsOnMesh()) return false;
    const dtCrowdAgent* ag = world_->crowd_->getAgent(crowdIndex_);
    const dtPolyRef from = ag->corridor.getFirstPoly();
    // The cached answer holds while the mesh, the agent's polygon and the exact target stay the
    // same, so walking within one polygon costs no new search. Negative answers are kept too.
    if (reach_.known && reach_.meshGeneration == world_->meshGeneration_ && reach_.fromPolygon == from &&
        reach_.target == target)
        return reach_.complete;
    const float* at = ag->npos;
    const bool complete = world_->PathComplete({at[0], at[1], at[2]}, target);
    reach_ = {world_->meshGeneration_, from, target, complete, true};
    return complete;
}

}  // namespace hl
