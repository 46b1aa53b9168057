/*
 * Keeps a walkable mesh for a scene, answers position and path queries on it, and moves agents
 * over it with a Detour crowd. A build replaces mesh, query and crowd together, from baked data
 * when that fits and from the scene otherwise, then places the registered agents and obstacles.
 * Each step compares transforms with what was last recorded, passes settings to the crowd,
 * advances it and writes the results back to the agents. Members hold an index into the crowd, -1
 * while they are outside it, and two caches of query answers are tied to the mesh generation.
 */
#include "engine/nav/NavWorld.h"

#include <cstring>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavCrowdMove.h"
#include "engine/nav/NavCrowdSettings.h"
#include "engine/nav/NavInputs.h"
#include "engine/nav/NavMeshFile.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSceneData.h"

namespace hl {

// PathComplete packs two refs into one 64-bit key and Snap returns one as unsigned int, so a
// Detour built with 64-bit refs must fail here rather than lose bits.
static_assert(std::is_same_v<dtPolyRef, unsigned int>, "polygon refs are kept as unsigned int");

// Detour allocated these objects with its own allocator, so its own functions have to free them,
// not delete.
void NavWorld::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
void NavWorld::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

namespace {

// The search nodes one query may use. A search that runs out of them ends with a partial result
// instead of the goal.
constexpr int kQueryNodes = 2048;
// Sizes arrays on the stack. A route through more polygons is cut short, so its last polygon is
// not the goal and it counts as partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
// A transform further than this from where the last step left it was moved by someone else.
constexpr float kMovedEpsilon = 1e-3f;

// Relies on x, y and z lying next to each other as floats. The pointer is good only as long as the
// vector it was taken from.
const float* F(const Vec3& v) { return &v.x; }
Vec3 V(const float* f) { return {f[0], f[1], f[2]}; }

// Every polygon of the mesh carries the walkable flag; this filter takes them all.
const dtQueryFilter& AllAreas() {
    // Made on first use and then shared. Detour accepts a polygon when it has at least one
    // included flag and no excluded one, so a polygon with no flags at all would still be refused.
    static const dtQueryFilter filter = [] {
        dtQueryFilter f;
        f.setIncludeFlags(0xffff);
        f.setExcludeFlags(0);
        return f;
    }();
    return filter;
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

// Distance along the crowd's next few corners when the last of them is the end of the path;
// infinity when the end is further off than that.
float DistanceToEnd(const dtCrowdAgent& ag) {
    // The corner list is short, so its last entry may be just a bend on the way. Only the end flag
    // shows that the sum below covers the whole remaining path.
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.ncorners == 0 ||
        !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
        return INFINITY;
    // From (0,0,0) with corners (3,0,0) and (3,0,4), the sum is 3 + 4 = 7, not the straight 5.
    float left = 0;
    Vec3 at = V(ag.npos);
    for (int i = 0; i < ag.ncorners; ++i) {
        Vec3 corner = V(ag.cornerVerts + 3 * i);
        left += Distance(at, corner);
        at = corner;
    }
    return left;
}

}  // namespace

// The scene gets a plain pointer to this object and the destructor calls back into the scene, so
// the scene has to outlive it.
NavWorld::NavWorld(Scene& scene, int maxParticipants) : scene_(scene), maxParticipants_(maxParticipants) {
    scene_.SetService<NavWorld>(this);
    scene_.AddSystem(FrameStage::Navigation, this);
}

NavWorld::~NavWorld() {
    // Agents and obstacles can outlive the world, so their pointers back are cleared. Their
    // indices are just reset, since the whole crowd goes with this object.
    for (NavAgent* a : agents_) {
        a->world_ = nullptr;
        a->crowdIndex_ = -1;
        a->destination_.reset();
    }
    for (NavObstacle* o : obstacles_) {
        o->world_ = nullptr;
        o->crowdIndex_ = -1;
    }
    scene_.RemoveSystem(this);
    // Another world may have registered itself since; its registration is left alone.
    if (scene_.GetService<NavWorld>() == this) scene_.SetService<NavWorld>(nullptr);
}

NavBuildResult NavWorld::Build() { return BuildFrom(nullptr); }

NavBuildResult NavWorld::Build(const NavBakedSource& baked) { return BuildFrom(&baked); }

// Shared by both Build calls; null means there is no bake to try. It can be called again at any
// time: the lists of members survive and are placed anew. On failure there is no mesh, query or
// crowd, and the members wait with index -1.
NavBuildResult NavWorld::BuildFrom(const NavBakedSource* baked) {
    // Raised before anything can fail, so cached answers from the old mesh are dropped even when
    // this build gives none. The sample cache notices at its next use, the reach table is emptied
    // here.
    ++meshGeneration_;
    reach_.assign(kReachSlots, ReachEntry{});
    reachUsed_ = 0;
    reachGeneration_ = meshGeneration_;
    // Has to run while the old crowd still exists, so that each member leaves it and no stale
    // index is carried into the next one. The crowd and the query point into the mesh, so the mesh
    // goes last.
    DropCrowd();
    crowd_.reset();
    query_.reset();
    mesh_.reset();

    NavBuildResult result;
    NavInputs inputs = GatherNavInputs(scene_);
    result.error = inputs.error;
    BakedNavProblem bakedProblem = BakedNavProblem::None;
    std::string bakedReason;
    if (inputs.surface && baked) {
        // The hash of the current inputs goes along so that a bake made from other data is
        // recognised as stale.
        BakedNavMesh loaded = LoadBakedNavMesh(baked->file, HashNavInputs(inputs));
        mesh_ = std::move(loaded.mesh);
        result.polygonCount = loaded.polygonCount;
        result.baked = mesh_ != nullptr;
        bakedProblem = loaded.problem;
        bakedReason = loaded.reason;
    }
    // Reached without a bake and also when the bake could not be used, so a bad bake costs time
    // but not the mesh.
    if (inputs.surface && !mesh_) {
        auto start = std::chrono::steady_clock::now();
        NavMeshBuildResult built = BuildNavMesh(*inputs.surface, inputs.grounds, inputs.carves);
        result.buildMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        result.error = built.error;
        result.polygonCount = built.polygonCount;
        mesh_ = std::move(built.mesh);
    }
    // Also the way out when the scene has no surface: neither branch above ran, and the error is
    // the one from gathering the inputs.
    if (!mesh_) {
        log::Error("nav", "cannot build the navigation mesh: " + result.error);
        return result;
    }

    const NavSurface& s = *inputs.surface;
    agentRadius_ = s.agentRadius;
    agentHeight_ = s.agentHeight;
    cellSize_ = s.cellSize;

    query_.reset(dtAllocNavMeshQuery());
    crowd_.reset(dtAllocCrowd());
    // The crowd's neighbour grid is sized for its largest member; leave room for agents that
    // join later with a little more.
    float largest = s.agentRadius;
    for (NavAgent* a : LiveInScene<NavAgent>(scene_)) largest = std::max(largest, a->radius);
    for (NavObstacle* o : LiveInScene<NavObstacle>(scene_)) largest = std::max(largest, o->radius);
    // A largest radius of 0.6 gives 0.9. The floor of 0.1 keeps the size above zero when all the
    // radii are tiny. ClampRadius holds later members to this value until the next build.
    crowdMaxRadius_ = std::max(largest * 1.5f, 0.1f);
    // Room for everyone already in the scene, so a loaded camp does not grow step by step.
    const auto present = static_cast<int>(LiveInScene<NavAgent>(scene_).size() + LiveInScene<NavObstacle>(scene_).size());
    // Doubles until everyone fits or the cap is reached: from 128 with 300 present it goes to 256,
    // then 512 if the cap allows. The number is never lowered, so a rebuild keeps earlier growth.
    while (maxParticipants_ < present && maxParticipants_ < kMaxCrowdParticipants)
        maxParticipants_ = std::min(std::max(maxParticipants_, 1) * 2, kMaxCrowdParticipants);
    // Mesh, query and crowd exist together or not at all; other methods test just one of them and
    // rely on that.
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes)) || !crowd_ ||
        !crowd_->init(maxParticipants_, crowdMaxRadius_, mesh_.get())) {
        crowd_.reset();
        query_.reset();
        mesh_.reset();
        result.error = "out of memory setting up navigation queries";
        log::Error("nav", result.error);
        return result;
    }
    ConfigureCrowd(*crowd_);

    // Whoever was enabled before the mesh existed (a loader births the scene first) joins now.
    for (NavAgent* a : LiveInScene<NavAgent>(scene_)) Join(*a);
    for (NavObstacle* o : LiveInScene<NavObstacle>(scene_)) Join(*o);
    // Join returns at once for members already listed before a rebuild, so they get their place
    // here. Those that have just joined are placed a second time, which is harmless because Place
    // removes the old entry first.
    for (NavAgent* a : agents_) Place(*a, a->transform().Position());
    for (NavObstacle* o : obstacles_) Place(*o, o->transform().Position());

    result.ok = true;
    std::ostringstream msg;
    if (result.baked) {
        msg << "loaded the baked navigation mesh of " << baked->sceneName << ": " << result.polygonCount << " polygons";
    } else {
        // One line says why a start took the long way, so a stale bake is seen where it costs.
        if (baked && bakedProblem == BakedNavProblem::Missing)
            msg << "no baked navigation mesh for " << baked->sceneName << "; ";
        else if (baked && bakedProblem == BakedNavProblem::Stale)
            msg << "the baked navigation mesh of " << baked->sceneName
                << " is stale (made from other navigation data); ";
        else if (baked)
            msg << "the baked navigation mesh " << baked->file.string() << " cannot be used (" << bakedReason << "); ";
        msg << (baked ? "built it at load (" : "built the navigation mesh (") << std::fixed << std::setprecision(1)
            << result.buildMilliseconds << " ms): " << result.polygonCount << " polygons";
    }
    log::Info("nav", msg.str());
    return result;
}

// A radius of 0.5 with cells of 0.2 gives 1.2 to each side.
float NavWorld::SnapDistance() const { return 2.0f * agentRadius_ + cellSize_; }

// Returns the nearest polygon and the point on it, searching SnapDistance sideways and one agent
// height up and down. A result of 0 means there is no mesh or nothing near, and onMesh is then
// left as it was.
unsigned int NavWorld::Snap(const Vec3& p, Vec3& onMesh) const {
    if (!query_) return 0;
    const Vec3 half{SnapDistance(), agentHeight_, SnapDistance()};
    dtPolyRef ref = 0;
    float nearest[3];
    // Success with a zero ref just means nothing is in the box.
    if (dtStatusFailed(query_->findNearestPoly(F(p), F(half), &AllAreas(), &ref, nearest)) || ref == 0) return 0;
    onMesh = V(nearest);
    return ref;
}

// Compares bits, not numbers: 0.0 and -0.0 are different keys, which costs one more search, while
// a NaN equals itself and can be found again.
bool NavWorld::SampleKey::operator==(const SampleKey& o) const { return std::memcmp(this, &o, sizeof o) == 0; }

// Hashes the same 16 bytes that the comparison reads, so equal keys always get equal hashes. A
// change to the fields of the key has to be followed here.
std::size_t NavWorld::SampleKeyHash::operator()(const SampleKey& k) const {
    std::uint32_t bits[4];
    std::memcpy(bits, &k, sizeof bits);
    std::size_t h = 1469598103934665603ull;
    for (std::uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Remembers answers by exact point and distance, including the empty ones, so a repeated miss
// costs no search either. Although const, it writes to the cache and uses the shared query, so
// calls must not overlap on several threads.
std::optional<Vec3> NavWorld::SamplePosition(const Vec3& point, float maxDistance) const {
    // Written as a negation so that a NaN distance is turned away along with negative ones.
    if (!query_ || !(maxDistance >= 0)) return std::nullopt;
    // Emptied whole rather than entry by entry, after a new mesh or once it holds more than 4096
    // answers.
    if (samplesGeneration_ != meshGeneration_ || samples_.size() > 4096) {
        samples_.clear();
        samplesGeneration_ = meshGeneration_;
    }
    const SampleKey key{point.x, point.y, point.z, maxDistance};
    if (auto known = samples_.find(key); known != samples_.end()) return known->second;
    std::optional<Vec3> answer;
    // With a distance of 1, a mesh point offset by (0.9, 0, 0.9) is inside this box but about 1.27
    // away, so the check below rejects it.
    const Vec3 half{maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // The search is a box; the answer must also lie within the sphere.
    if (dtStatusSucceed(query_->findNearestPoly(F(point), F(half), &AllAreas(), &ref, nearest)) && ref != 0 &&
        Distance(V(nearest), point) <= maxDistance)
        answer = V(nearest);
    samples_.emplace(key, answer);
    return answer;
}

// Snaps both ends, finds the chain of polygons between them, then pulls it tight into corners. The
// early returns hand back the path with its default status and no corners.
NavPath NavWorld::CalculatePath(const Vec3& from, const Vec3& to) const {
    NavPath path;
    Vec3 start, end;
    dtPolyRef startRef = Snap(from, start);
    dtPolyRef endRef = Snap(to, end);
    if (startRef == 0 || endRef == 0) return path;

    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    dtStatus status = query_->findPath(startRef, endRef, F(start), F(end), &AllAreas(), polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return path;
    // Comparing the last polygon as well catches a chain cut off by the array size.
    bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
    if (partial) {
        float closest[3];
        // The wanted end is not on the last polygon reached, so the corners lead to the nearest
        // point of that polygon instead.
        if (dtStatusSucceed(query_->closestPointOnPoly(polys[count - 1], F(end), closest, nullptr))) end = V(closest);
    }

    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(F(start), F(end), polys, count, corners, nullptr, nullptr,
                                                &cornerCount, kMaxCorners)))
        return path;
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(V(corners + 3 * i));
    return path;
}

// Answers whether a full route exists, without working out corners. The answer is kept per pair of
// polygons, not per pair of points, so other points that snap to the same two polygons reuse it.
// The opposite direction has an entry of its own.
bool NavWorld::PathComplete(const Vec3& from, const Vec3& to) const {
    Vec3 start, end;
    const dtPolyRef startRef = Snap(from, start);
    const dtPolyRef endRef = Snap(to, end);
    if (startRef == 0 || endRef == 0) return false;
    // Full at three quarters (probes stay short): forgotten, to be learned again.
    if (reachGeneration_ != meshGeneration_ || reach_.size() != kReachSlots || reachUsed_ * 4 >= kReachSlots * 3) {
        reach_.assign(kReachSlots, ReachEntry{});
        reachUsed_ = 0;
        reachGeneration_ = meshGeneration_;
    }
    // Start 5 and end 7 make 5 * 2^32 + 7 = 21474836487. Neither ref is 0 here, so a key is never
    // 0, which marks a free slot.
    const std::uint64_t key = (static_cast<std::uint64_t>(startRef) << 32) | endRef;
    // The shift leaves the top 13 bits of the product, 0 to 8191, and the mask keeps them inside
    // the table. Masking works as a wrap only if kReachSlots is a power of two.
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 51) & (kReachSlots - 1);
    // Steps on until it meets the key or a free slot. The refill limit above guarantees a free
    // one, without which this loop could run for ever.
    for (; reach_[slot].key != 0; slot = (slot + 1) & (kReachSlots - 1))
        if (reach_[slot].key == key) return reach_[slot].complete;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    dtStatus status = query_->findPath(startRef, endRef, F(start), F(end), &AllAreas(), polys, &count, kMaxPathPolys);
    const bool complete = !dtStatusFailed(status) && count > 0 && !dtStatusDetail(status, DT_PARTIAL_RESULT) &&
                          polys[count - 1] == endRef;
    // The probe stopped at this free slot, and nothing has touched the table since, so the entry
    // goes where the next lookup will find it.
    reach_[slot] = {key, complete};
    ++reachUsed_;
    return complete;
}

// Detour's neighbour grid was sized for crowdMaxRadius_, so nobody larger may enter. Negative
// radii become 0.
float NavWorld::ClampRadius(float radius, const GameObject& who) const {
    if (radius <= crowdMaxRadius_) return std::max(radius, 0.0f);
    log::Warn("nav", who.Path() + ": radius " + std::to_string(radius) + " is above the crowd's " +
                         std::to_string(crowdMaxRadius_) + " (rebuild to make room); using that");
    return crowdMaxRadius_;
}

// Joining twice does nothing. Without a crowd the agent is only listed, and BuildFrom places it
// later.
void NavWorld::Join(NavAgent& agent) {
    if (agent.world_ == this) return;
    agents_.push_back(&agent);
    agent.world_ = this;
    agent.crowdIndex_ = -1;
    if (crowd_) Place(agent, agent.transform().Position());
}

// Only for an agent of this world: its index is used on this world's crowd. The destination is
// forgotten, so an agent that joins again stands until it is given a new one.
void NavWorld::Leave(NavAgent& agent) {
    RemoveFromCrowd(agent.crowdIndex_);
    agent.destination_.reset();
    agent.arrived_ = false;
    agent.world_ = nullptr;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

void NavWorld::Join(NavObstacle& obstacle) {
    if (obstacle.world_ == this) return;
    obstacles_.push_back(&obstacle);
    obstacle.world_ = this;
    obstacle.crowdIndex_ = -1;
    if (crowd_) Place(obstacle, obstacle.transform().Position());
}

void NavWorld::Leave(NavObstacle& obstacle) {
    RemoveFromCrowd(obstacle.crowdIndex_);
    obstacle.world_ = nullptr;
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), &obstacle), obstacles_.end());
}

// Takes the index by reference and always leaves -1, so calling it twice cannot remove someone who
// was given the same slot since.
void NavWorld::RemoveFromCrowd(int& crowdIndex) {
    if (crowd_ && crowdIndex >= 0) crowd_->removeAgent(crowdIndex);
    crowdIndex = -1;
}

// Used for the first crowd and for each larger one, so growing does not change behaviour. Filter 0
// is the one agents choose with queryFilterType 0, which makes the crowd walk the same polygons as
// the path queries.
void NavWorld::ConfigureCrowd(dtCrowd& crowd) {
    ConfigureAvoidance(crowd);
    *crowd.getEditableFilter(0) = AllAreas();
}

// Moves everyone into a crowd of twice the size, up to the cap. Indices may change and the old
// crowd is freed, so no crowd agent pointer may be held across this call. When it returns false,
// the old crowd stays in use.
bool NavWorld::GrowCrowd() {
    if (!crowd_ || !mesh_ || maxParticipants_ >= kMaxCrowdParticipants) return false;
    const int bigger = std::min(std::max(maxParticipants_, 1) * 2, kMaxCrowdParticipants);
    std::unique_ptr<dtCrowd, CrowdDeleter> next(dtAllocCrowd());
    if (!next || !next->init(bigger, crowdMaxRadius_, mesh_.get())) return false;
    ConfigureCrowd(*next);
    std::vector<int> moved;
    if (!MoveCrowdMembers(*crowd_, *next, moved)) return false;
    // The old index selects the new one: with moved = {0, -1, 1}, member 2 becomes 1. An index
    // beyond the list becomes -1, and Step then places that member afresh.
    auto renumber = [&](int& index) {
        if (index >= 0) index = index < static_cast<int>(moved.size()) ? moved[static_cast<std::size_t>(index)] : -1;
    };
    for (NavAgent* a : agents_) renumber(a->crowdIndex_);
    for (NavObstacle* o : obstacles_) renumber(o->crowdIndex_);
    crowd_ = std::move(next);
    maxParticipants_ = bigger;
    log::Info("nav", "the crowd grew to " + std::to_string(bigger) + " places");
    return true;
}

void NavWorld::DropCrowd() {
    for (NavAgent* a : agents_) RemoveFromCrowd(a->crowdIndex_);
    for (NavObstacle* o : obstacles_) RemoveFromCrowd(o->crowdIndex_);
}

// Puts the agent into the crowd at the mesh point nearest to where, and moves its transform there.
// Any earlier entry is removed first, so its velocity and path are lost; only the destination is
// asked for again.
void NavWorld::Place(NavAgent& agent, const Vec3& where) {
    RemoveFromCrowd(agent.crowdIndex_);
    agent.lastWritten_ = agent.transform().Position();
    Vec3 onMesh;
    if (!crowd_ || Snap(where, onMesh) == 0) return;  // tried again at every step

    dtCrowdAgentParams params{};
    params.radius = ClampRadius(agent.radius, agent.gameObject());
    params.height = agent.height;
    params.maxAcceleration = agent.acceleration;
    params.maxSpeed = agent.speed;
    params.separationWeight = 2.0f;
    params.queryFilterType = 0;
    NavMemberState state;
    state.radius = params.radius;
    state.walkers = static_cast<int>(agents_.size());
    const NavMemberSettings settings = ChooseMemberSettings(state);
    params.collisionQueryRange = settings.collisionQueryRange;
    params.pathOptimizationRange = settings.pathOptimizationRange;
    params.updateFlags = settings.updateFlags;
    params.obstacleAvoidanceType = static_cast<unsigned char>(settings.avoidance);
    agent.crowdIndex_ = crowd_->addAgent(F(onMesh), &params);
    // A full crowd answers -1. It is grown once and the agent added again; this agent's own index
    // is still -1, so the renumbering passes it by.
    if (agent.crowdIndex_ < 0 && GrowCrowd()) agent.crowdIndex_ = crowd_->addAgent(F(onMesh), &params);
    if (agent.crowdIndex_ < 0) {
        log::Warn("nav", agent.gameObject().Path() + ": the crowd is full; the agent stands still");
        return;
    }
    // Applies what the parameters above leave out: no negative speed or acceleration, and a speed
    // of 0 for a stopped or arrived agent.
    SyncParameters(agent, static_cast<int>(agents_.size()));
    agent.transform().SetPosition(onMesh);
    agent.lastWritten_ = agent.transform().Position();
    if (agent.destination_) RequestMove(agent);
}

// Unlike an agent, an obstacle keeps its transform; only its entry in the crowd is snapped to the
// mesh.
void NavWorld::Place(NavObstacle& obstacle, const Vec3& where) {
    RemoveFromCrowd(obstacle.crowdIndex_);
    // Records the position as given, not the snapped one. Otherwise an obstacle standing a little
    // off the mesh would look moved and be placed again at every step.
    obstacle.lastSeen_ = where;
    Vec3 onMesh;
    dtPolyRef ref = crowd_ ? Snap(where, onMesh) : 0;
    if (ref == 0) return;

    dtCrowdAgentParams params{};
    params.radius = ClampRadius(obstacle.radius, obstacle.gameObject());
    params.height = obstacle.height;
    params.maxAcceleration = 0;
    params.maxSpeed = 0;
    params.collisionQueryRange = std::max(params.radius, 0.1f);
    params.pathOptimizationRange = std::max(params.radius, 0.1f);
    params.separationWeight = 0;
    params.updateFlags = 0;
    obstacle.crowdIndex_ = crowd_->addAgent(F(onMesh), &params);
    if (obstacle.crowdIndex_ < 0 && GrowCrowd()) obstacle.crowdIndex_ = crowd_->addAgent(F(onMesh), &params);
    if (obstacle.crowdIndex_ < 0) {
        log::Warn("nav", obstacle.gameObject().Path() + ": the crowd is full; the obstacle blocks nobody");
        return;
    }
    // Walkers find every member as a neighbour whatever its state, but Detour moves, steers,
    // pushes and re-checks only walking ones: marked as not walking, a standing obstacle is seen
    // and avoided and costs nothing itself at a step, and it stays exactly where it was put.
    dtCrowdAgent* ag = crowd_->getEditableAgent(obstacle.crowdIndex_);
    ag->state = DT_CROWDAGENT_STATE_INVALID;
    dtVcopy(ag->npos, F(onMesh));
}

// The agent must be in the crowd and have a destination. That destination is replaced by its
// snapped point, or cleared when it is too far from the mesh or the crowd refuses it.
void NavWorld::RequestMove(NavAgent& agent) {
    Vec3 target;
    dtPolyRef ref = Snap(*agent.destination_, target);
    if (ref == 0 || !crowd_->requestMoveTarget(agent.crowdIndex_, ref, F(target))) {
        agent.destination_.reset();
        return;
    }
    agent.destination_ = target;
    agent.arrived_ = false;
}

void NavWorld::SyncParameters(NavAgent& agent, int walkers) {
    const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
    // Starts from a copy of the current values, so the separation weight and filter set in Place
    // stay as they are.
    dtCrowdAgentParams params = ag->params;
    params.radius = std::min(std::max(agent.radius, 0.0f), crowdMaxRadius_);
    params.height = agent.height;
    params.maxAcceleration = std::max(agent.acceleration, 0.0f);
    params.maxSpeed = (agent.stopped_ || agent.arrived_) ? 0.0f : std::max(agent.speed, 0.0f);
    NavMemberState state;
    state.radius = params.radius;
    state.speed = params.maxSpeed;
    state.hasTarget = ag->targetState != DT_CROWDAGENT_TARGET_NONE && ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
    state.distanceToEnd = DistanceToEnd(*ag);
    state.neighbours = ag->nneis;
    state.walkers = walkers;
    // True once the path has shrunk to a single polygon and that polygon holds the target, so
    // nothing but a straight walk is left.
    state.inTargetPolygon = ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() == 1 &&
                            ag->corridor.getFirstPoly() == ag->targetRef;
    state.passThrough = agent.passThrough_;
    const NavMemberSettings settings = ChooseMemberSettings(state);
    params.collisionQueryRange = settings.collisionQueryRange;
    params.pathOptimizationRange = settings.pathOptimizationRange;
    params.updateFlags = settings.updateFlags;
    params.obstacleAvoidanceType = static_cast<unsigned char>(settings.avoidance);
    crowd_->updateAgentParameters(agent.crowdIndex_, &params);
    // Standing still means standing still, not coasting on at whatever speed it had.
    if (params.maxSpeed == 0.0f) {
        dtCrowdAgent* editable = crowd_->getEditableAgent(agent.crowdIndex_);
        dtVset(editable->vel, 0, 0, 0);
    }
}

// Copies the crowd's position to the transform, turns the agent towards its motion and decides
// whether it has arrived. SyncParameters turns that decision into a speed of 0 at the next step.
void NavWorld::WriteBack(NavAgent& agent, float dt) {
    const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
    Transform& t = agent.transform();
    t.SetPosition(V(ag->npos));
    // What the transform now says, to within rounding: reading it back walks its parents again.
    agent.lastWritten_ = V(ag->npos);

    // Height is left out so that agents do not tilt on slopes. The length test keeps a near-zero
    // vector from being normalized and a resting agent from turning about.
    Vec3 flat{ag->vel[0], 0.0f, ag->vel[2]};
    if (agent.updateRotation && glm::length(flat) > 1e-3f) {
        Quat facing = LookRotation(glm::normalize(flat), kUp);
        t.SetRotation(RotateTowards(t.Rotation(), facing, agent.angularSpeed * dt));
    }

    if (agent.stoppingDistance > 0) {
        // Infinite while the end of the path is not in sight, so the agent cannot count as arrived
        // too early. With a stopping distance of 2 it arrives at 2 and sets off again beyond 3.
        float left = DistanceToEnd(*ag);
        // A pushed agent that has come to rest sets off again only once clearly out of reach.
        agent.arrived_ = left <= agent.stoppingDistance * (agent.arrived_ ? 1.5f : 1.0f);
    } else {
        agent.arrived_ = false;
    }
}

int NavWorld::AvoidanceSamples() const { return crowd_ ? crowd_->getVelocitySampleCount() : 0; }

// Order matters: members are placed and their settings synced before the update, so it works with
// this frame's values, and transforms are written only afterwards.
void NavWorld::Step(const Time& time) {
    if (!crowd_) return;
    // The lists are walked in place: nothing in the step enables or disables components (placing,
    // growing the crowd and writing transforms do not), and copying them every frame is just
    // what the step should not cost. By index all the same, so a join could only add to the end.
    const int walkers = static_cast<int>(agents_.size());
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NavAgent& a = *agents_[i];
        Vec3 now = a.transform().Position();
        // Catches agents moved by other code and those not in the crowd yet, such as one that was
        // off the mesh or found the crowd full. Place can fail again, hence the second test of the
        // index.
        if (a.crowdIndex_ < 0 || Distance(now, a.lastWritten_) > kMovedEpsilon) Place(a, now);
        if (a.crowdIndex_ >= 0) SyncParameters(a, walkers);
    }
    for (std::size_t i = 0; i < obstacles_.size(); ++i) {
        NavObstacle& o = *obstacles_[i];
        Vec3 now = o.transform().Position();
        if (o.crowdIndex_ < 0 || Distance(now, o.lastSeen_) > kMovedEpsilon) Place(o, now);
    }

    float dt = time.deltaTime;
    // With time standing still, moved members have still been placed and settings passed on; only
    // the motion is left out.
    if (dt <= 0) return;
    crowd_->update(dt, nullptr);

    for (std::size_t i = 0; i < agents_.size(); ++i)
        if (agents_[i]->crowdIndex_ >= 0) WriteBack(*agents_[i], dt);
}

}  // namespace hl
