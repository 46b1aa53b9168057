#pragma once
// NavObstacle: makes its object something walking agents steer around, as a survivor standing at
// work blocks the others.
//
// It is a participant of the NavWorld's crowd that never moves: the agents' local avoidance sees
// it like any other neighbour and collisions push only the walker, never the obstacle. The mesh itself is not cut, because survivors switch between walking and
// standing all the time: cutting would rebuild mesh tiles on every switch, and a survivor standing
// on a building's contact point would cut that point out of everyone else's path. Paths stay
// Complete through standing survivors; walkers go around them or, when the obstacle stands on
// their destination, stop short against it.
//
// An object carries either an enabled NavAgent or an enabled NavObstacle, not both at once:
// switch the active one off first.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hl {

class NavWorld;

class NavObstacle : public Component {
public:
    float radius = 0.4f;  // world units
    float height = 2.0f;

    template <class V>
    void Fields(V& v) {
        v("radius", radius);
        v("height", height);
    }

    NavObstacle() = default;
    ~NavObstacle() override;

    bool IsOnMesh() const { return crowdIndex_ >= 0; }

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class NavWorld;

    NavWorld* world_ = nullptr;
    int crowdIndex_ = -1;
    Vec3 lastSeen_{0, 0, 0};  // the transform position it was placed from
};

}  // namespace hl
