#pragma once
// BeastController: the large creature that, once the level has started, walks forever around its
// loop of waypoints. It walks at 8 units per second (horizontally, through its character mover),
// turns at most 1.8 radians per second, stops within 1 unit of each waypoint, rests a little over
// 3 seconds and walks on to the next, back to the first after the last. With fewer than two
// waypoints it is hidden and stays still.
//
// BeastAnimatorController drives its walk animation and turns the walk clip's footfalls into a
// footprint, a small camera shake and the step sound.
//
// The rest at a waypoint is a routine on the scene's routine scheduler; it ends with the
// component. Main thread only.
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterMover.h"

namespace hl::game {

// Sits beside the beast's animator, on the same object, which is where the clip calls arrive.
class BeastAnimatorController : public Component, public AnimationEventReceiver {
public:
    Ref<Animator> beastAnimator;
    Ref<Transform> leftStep;
    Ref<Transform> rightStep;

    template <class V>
    void Fields(V& v) {
        v("beastAnimator", beastAnimator);
        v("leftStep", leftStep);
        v("rightStep", rightStep);
    }

    void OnCreated() override;

    // One damped step of "Speed" toward `speed` (0.1 s damping over this frame's time).
    void SetSpeed(float speed);
    void StopMove() { SetSpeed(0.0f); }

    void OnAnimationEvent(const std::string& name) override;
    void FootR();
    void FootL();

private:
    void Footfall(const Ref<Transform>& foot);

    int speedKey = 0;
};

class BeastController : public Component {
public:
    static constexpr float kWalkSpeed = 8.0f;       // world units per second
    static constexpr float kTurnSpeed = 1.8f;       // radians per second
    static constexpr float kArriveDistance = 1.0f;  // world units
    static constexpr float kRestSeconds = 3.0f;     // the rest ends once it has lasted longer
    static constexpr float kAnimationSpeed = 2.0f;  // "Speed" of the walk animation

    Ref<CharacterMover> beastController;
    Ref<Transform> beastBody;
    Ref<BeastAnimatorController> beastAnimator;
    std::vector<Ref<Transform>> waypoints;  // the loop, in walking order

    template <class V>
    void Fields(V& v) {
        v("beastController", beastController);
        v("beastBody", beastBody);
        v("beastAnimator", beastAnimator);
        v("waypoints", waypoints);
    }

    bool ICanMove() const { return iCanMove; }
    int CurrentPoint() const { return currentPoint; }
    Transform* CurrentTarget() const { return currentTarget.Get(); }

    void OnEnabled() override;
    void OnUpdate() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // Handler of the level start.
    void LevelStartReaction();

private:
    // Starts the rest when the beast has arrived; the rest ends by aiming at the next waypoint.
    void CorrectTarget();
    Routine Rest();
    void Walk(Transform& body, Transform& target);

    bool iCanMove = false;
    int currentPoint = 0;
    Ref<Transform> currentTarget;
    CancellationSource cancellation;
    Routine rest;
};

}  // namespace hl::game
