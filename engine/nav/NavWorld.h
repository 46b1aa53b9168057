#pragma once
// NavWorld: the navigation mesh of one scene, the queries on it and the crowd that moves the
// scene's NavAgents over it.
//
// Life cycle: construct it with its scene (it offers itself as the scene's NavWorld service and
// joins the Navigation frame stage), call Build() once the scene has loaded, and destroy it
// before the scene. Build() may be called again to rebuild; agents and obstacles then rejoin
// the new mesh where they stand.
//
// Each Navigation step: agents and obstacles that were moved by someone else since the last
// step are placed where they now stand; the crowd steers every agent along its path, avoiding
// the others; agent positions (height taken from the mesh) and facing are written back to their
// transforms. Standing obstacles never move: the crowd only sees them.
//
// All positions are world space, world units; times are the frame's scaled delta time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavPath.h"

class dtNavMeshQuery;
class dtCrowd;

namespace hl {

class NavAgent;
class NavObstacle;

struct NavBuildResult {
    bool ok = false;
    std::string error;  // "[nav] ..." is logged as well; empty when ok
    int polygonCount = 0;
    bool baked = false;            // the mesh came from the baked file
    double buildMilliseconds = 0;  // time spent building, when it was built
    explicit operator bool() const { return ok; }
};

// Where a scene's baked mesh may lie (tools/navbake writes it when the data is built), and the
// scene's name for the log.
struct NavBakedSource {
    std::filesystem::path file;
    std::string sceneName;
};

class NavWorld final : public FrameSystem {
public:
    // maxParticipants: agents plus obstacles the crowd holds to begin with (more when the scene
    // already has more at Build). A camp that outgrows it gets a crowd twice the size (up to
    // kMaxCrowdParticipants) with every member moved over as it was, so the walk goes on as if the
    // crowd had been that big all along; a small start matters because Detour walks every slot of
    // the crowd, used or not, several times per step.
    static constexpr int kMaxCrowdParticipants = 4096;
    explicit NavWorld(Scene& scene, int maxParticipants = 16);
    int CrowdCapacity() const { return maxParticipants_; }
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;
    ~NavWorld() override;

    // Builds the mesh from the scene's one active NavSurface and its active NavGround and
    // NavCarve components. On failure the world has no mesh (every query answers Invalid or
    // nothing, agents stand still) and the result says why.
    NavBuildResult Build();
    // The same mesh from the baked file when the file is whole and was made from exactly this
    // scene's navigation data; otherwise built as Build() does, with one log line saying why the
    // file was not used (missing, stale or damaged).
    NavBuildResult Build(const NavBakedSource& baked);
    bool IsBuilt() const { return mesh_ != nullptr; }

    // The path from the mesh point at `from` to the mesh point at `to`. Either end further than
    // SnapDistance() from the mesh makes the path Invalid.
    NavPath CalculatePath(const Vec3& from, const Vec3& to) const;
    // Whether CalculatePath would answer Complete, without building the path. Whether one
    // polygon reaches another never changes while the mesh stands, so the answer is kept per pair
    // of polygons: survivors ask every frame and walk within a few large polygons.
    bool PathComplete(const Vec3& from, const Vec3& to) const;
    // The mesh point nearest to `point` within maxDistance (a sphere), over every area; nothing
    // when the mesh has no point that close or there is no mesh.
    std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance) const;
    // How far (horizontally) a path end, a destination or an agent may lie off the mesh and
    // still be moved onto it: twice the agent radius plus a cell.
    float SnapDistance() const;

    void Step(const Time& time) override;
    // Candidate velocities the last step's local avoidance weighed over all agents: what most of
    // a crowd step costs (see NavCrowdSettings.h for who gets how many).
    int AvoidanceSamples() const;

    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const;
    };

private:
    friend class NavAgent;
    friend class NavObstacle;

    NavBuildResult BuildFrom(const NavBakedSource* baked);
    // Called by agents and obstacles as they are enabled and disabled.
    void Join(NavAgent& agent);
    void Leave(NavAgent& agent);
    void Join(NavObstacle& obstacle);
    void Leave(NavObstacle& obstacle);

    // The nearest mesh polygon and point within the snap box around `p`; ref 0 when none.
    unsigned int Snap(const Vec3& p, Vec3& onMesh) const;
    void Place(NavAgent& agent, const Vec3& where);
    void Place(NavObstacle& obstacle, const Vec3& where);
    void RemoveFromCrowd(int& crowdIndex);
    void RequestMove(NavAgent& agent);
    // walkers: agents in the crowd, which sets how much avoidance each gets.
    void SyncParameters(NavAgent& agent, int walkers);
    void WriteBack(NavAgent& agent, float dt);
    void DropCrowd();
    // Crowd settings that do not depend on who is in it.
    static void ConfigureCrowd(dtCrowd& crowd);
    // A crowd twice the size in place of a full one, its members moved over exactly as they are;
    // false at the limit.
    bool GrowCrowd();
    // Names `who` only when it logs, so a survivor switching between walking and standing costs
    // no string.
    float ClampRadius(float radius, const GameObject& who) const;

    Scene& scene_;
    int maxParticipants_;
    NavMeshPtr mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    float agentRadius_ = 0, agentHeight_ = 0, cellSize_ = 0;
    float crowdMaxRadius_ = 0;
    std::vector<NavAgent*> agents_;
    std::vector<NavObstacle*> obstacles_;

    // PathComplete's answers for the mesh they were worked out on (a new mesh forgets them; a
    // new mesh may sit at the old one's address, hence a count of builds, not the pointer).
    std::uint64_t meshGeneration_ = 0;
    mutable std::uint64_t reachGeneration_ = 0;
    // Open addressing over a table made with the mesh (a camp's mesh has few polygons, so few
    // pairs), so that learning a new pair during a frame allocates nothing. Key 0 marks a free
    // slot: no polygon reference is 0.
    struct ReachEntry {
        std::uint64_t key = 0;
        bool complete = false;
    };
    static constexpr std::size_t kReachSlots = 8192;  // a power of two
    mutable std::vector<ReachEntry> reach_;
    mutable std::size_t reachUsed_ = 0;
    // SamplePosition's answers by the exact point and distance asked: a standing survivor asks
    // for the same target every frame. Bounded; forgotten with the mesh.
    struct SampleKey {  // compared bit for bit, as it is hashed (so -0 and NaN behave)
        float x, y, z, distance;
        bool operator==(const SampleKey& o) const;
    };
    struct SampleKeyHash {
        std::size_t operator()(const SampleKey& k) const;
    };
    mutable std::unordered_map<SampleKey, std::optional<Vec3>, SampleKeyHash> samples_;
    mutable std::uint64_t samplesGeneration_ = 0;
};

}  // namespace hl
