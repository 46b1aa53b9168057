#pragma once
// NavAgent: walks its object over the scene's navigation mesh (NavWorld).
//
// While the component is active and enabled the agent stands in the NavWorld's crowd at its
// object's position; the Navigation step moves it along its path and writes the position (height
// from the mesh) and, if updateRotation, the facing back to the transform. A disabled agent
// leaves the crowd, forgets its destination and no longer moves its transform.
//
// Moving the transform yourself is a warp: the next step puts the agent where the transform now
// is and plans the rest of its way from there.
//
// Calls that need the mesh (SetDestination, CalculatePath, Warp onto the mesh) fail while the
// agent is disabled, before NavWorld::Build, or while the agent stands too far off the mesh.
//
// Units: world units, seconds, degrees.
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavPath.h"

namespace hl {

class NavWorld;

class NavAgent : public Component {
public:
    // Editor-set; changes take effect at the next Navigation step.
    float speed = 3.5f;             // top speed, units per second
    float acceleration = 8.0f;      // units per second squared
    float angularSpeed = 360.0f;    // how fast the object turns to face where it walks, degrees per second
    float stoppingDistance = 0.0f;  // stops this far (along the path) short of the destination
    float radius = 0.4f;            // others keep this far from its centre
    float height = 2.0f;
    bool updateRotation = true;  // turn the object toward its walking direction

    template <class V>
    void Fields(V& v) {
        v("speed", speed);
        v("acceleration", acceleration);
        v("angularSpeed", angularSpeed);
        v("stoppingDistance", stoppingDistance);
        v("radius", radius);
        v("height", height);
        v("updateRotation", updateRotation);
    }

    NavAgent() = default;
    ~NavAgent() override;

    // Heads for the mesh point at `point`. False, with the current path kept, when there is no
    // path: the agent is not on the mesh or `point` is not near it. A destination the agent
    // cannot reach (Partial) is accepted: it walks as close as it can get. Setting the same
    // destination again keeps the path it has, so this may be called every frame.
    bool SetDestination(const Vec3& point);
    // The mesh point it is heading for; its own position when it has no destination.
    Vec3 Destination() const;
    bool HasDestination() const { return destination_.has_value(); }
    // Forgets the destination; the agent slows to a stop.
    void ResetPath();

    // Its velocity after the last step, units per second; zero while off the crowd.
    Vec3 Velocity() const;
    // Along the path to the destination (or to the nearest reachable point of a Partial path);
    // 0 without a destination; infinity while the path is still being planned.
    float RemainingDistance() const;
    bool PathPending() const;
    // A planned path is being followed (it may be Partial).
    bool HasPath() const;
    // Complete or Partial for a planned path; Invalid without one or while it is pending.
    NavPathStatus PathStatus() const;
    // Within stoppingDistance of the end of its path (never with a stoppingDistance of 0).
    bool HasArrived() const { return arrived_; }

    // A stopped agent keeps its path but does not walk it.
    bool IsStopped() const { return stopped_; }
    void SetStopped(bool stopped) { stopped_ = stopped; }

    // Walks through the other crowd members instead of steering round them (they are not pushed
    // either). For an agent wedged between standing obstacles and a wall, where local avoidance
    // has no way out; the path itself is unchanged.
    bool PassesThrough() const { return passThrough_; }
    void SetPassThrough(bool passThrough) { passThrough_ = passThrough; }

    // In the crowd on the mesh: enabled, the mesh built and the agent placed on it.
    bool IsOnMesh() const { return crowdIndex_ >= 0; }

    // Moves the agent and its object to the mesh point nearest `point` at once, keeping its
    // destination. False, with nothing moved, when `point` is not near the mesh. Off the crowd it
    // just moves the object.
    bool Warp(const Vec3& point);

    // Plans (without following) a path from where the agent stands to `target`. True when the
    // path is Complete or Partial; `path` holds it either way.
    bool CalculatePath(const Vec3& target, NavPath& path) const;
    // Whether CalculatePath would give a Complete path from where the agent stands (false off the
    // mesh), without making the path.
    bool PathComplete(const Vec3& target) const;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class NavWorld;

    NavWorld* world_ = nullptr;  // set while joined
    int crowdIndex_ = -1;
    Vec3 lastWritten_{0, 0, 0};        // where the last step left the transform
    std::optional<Vec3> destination_;  // on the mesh
    Vec3 requested_{0, 0, 0};          // as asked, to recognise a repeated request
    bool stopped_ = false;
    bool arrived_ = false;
    bool passThrough_ = false;
    // PathComplete's last answer: the same while the agent stays on the polygon it asked from and
    // asks for the same target of the same mesh (a walking survivor asks every frame).
    struct ReachAnswer {
        std::uint64_t meshGeneration = 0;
        std::uint64_t fromPolygon = 0;
        Vec3 target{0, 0, 0};
        bool complete = false;
        bool known = false;
    };
    mutable ReachAnswer reach_;
};

}  // namespace hl
