#pragma once
// AnimalWander: between hunts an animal grazes and walks about its patch instead of standing
// still. It grazes where it stands for a while, picks a spot of its patch (within `wanderRadius`
// of where the scene put it), walks there at `walkSpeed`, turning its body toward the way it goes,
// and grazes again.
//
// The hunt comes first: the animal stands once it is struck (hit points below its start) and
// while it is dead, and only wanders again after it has respawned whole. A hunter heading for it
// follows it as it moves (the survivor aims again at a target object that has moved), so a slow
// walker is always caught.
//
// While it walks its animator's "Speed" follows its pace (damped over 0.1 s), so the legs go; it
// falls to 0 when it stops.
//
// It moves the object it sits on (the node's root: its collider, its body and the meat and hide
// it leaves all go with it) in the ground plane; the height stays the scene's. Its choices come
// from a source of its own, seeded once from the scene's random source at its first update, so a
// seeded game wanders the same way every time. Times are the scene's frame time (seconds); a
// paused game stands still. Main thread only.
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorParameterId.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace hl::game {

class ResourceController;

class AnimalWander : public Component {
public:
    Ref<ResourceController> animal;  // the animal's node, whose hunt stops the wandering
    Ref<Transform> body;             // turned toward the way it walks; none keeps its facing
    Ref<Animator> animator;          // its walk animation's "Speed"; none walks without one
    float wanderRadius = 2.0f;       // world units around its home
    float walkSpeed = 0.7f;          // world units per second
    float turnSpeed = 3.0f;          // radians per second
    float minGrazeSeconds = 3.0f;
    float maxGrazeSeconds = 8.0f;
    float minStride = 0.8f;  // world units; a walk shorter than this is not worth taking

    template <class V>
    void Fields(V& v) {
        v("animal", animal);
        v("body", body);
        v("animator", animator);
        v("wanderRadius", wanderRadius);
        v("walkSpeed", walkSpeed);
        v("turnSpeed", turnSpeed);
        v("minGrazeSeconds", minGrazeSeconds);
        v("maxGrazeSeconds", maxGrazeSeconds);
        v("minStride", minStride);
    }

    // Where the scene put it: the middle of its patch.
    Vec3 Home() const { return home_; }
    bool IsWalking() const { return walking_; }
    // Whether the hunt lets it wander now: alive and not yet struck.
    bool MayWander() const;

    void OnCreated() override;
    void OnUpdate() override;

private:
    void StartGrazing();
    void PickSpot();
    void WalkToward(float dt);
    void ShowPace(float dt) const;

    Vec3 home_{0, 0, 0};
    Vec3 spot_{0, 0, 0};
    bool walking_ = false;
    float grazeLeft_ = 0.0f;
    std::optional<Random> random_;
    static constexpr int speedKey_ = AnimatorParameterId("Speed");
};

}  // namespace hl::game
