/*
 * Moves a beast around a loop of waypoints and sends out a footprint, a camera shake and a sound
 * for its footfalls. The level start sets the first target; after that each update tests for
 * arrival first and otherwise moves and turns the body. Arrival hands over to the Rest routine,
 * which picks the next waypoint and lets the walk go on. The flag iCanMove switches between the
 * two: while it is false the update does nothing. Footfalls take their own path, from animation
 * events to global events.
 */
#include "game/world/BeastController.h"

#include <cmath>

#include "engine/anim/AnimatorParameterId.h"
#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraControllerEvents.h"
#include "game/core/GameEvents.h"
#include "game/survivors/StepControllerEvents.h"

namespace hl::game {

namespace {

constexpr float kSpeedDampSeconds = 0.1f;
constexpr float kFootfallShake = 0.5f;

// Turns `current` toward `target` by at most `maxRadians`, keeping the length of `current`.
Vec3 RotateDirectionTowards(const Vec3& current, const Vec3& target, float maxRadians) {
    float length = glm::length(current);
    float targetLength = glm::length(target);
    // A zero vector has no direction and would divide by zero below, so the input comes back as it
    // was.
    if (length <= 0.0f || targetLength <= 0.0f) return current;
    Vec3 from = current / length;
    Vec3 to = target / targetLength;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
    // hence the clamp.
    float angle = std::acos(glm::clamp(glm::dot(from, to), -1.0f, 1.0f));
    // The last step lands on the target instead of overshooting: with 0.03 radians allowed and
    // 0.02 left, the result points exactly along the target.
    if (angle <= maxRadians) return to * length;
    Vec3 axis = glm::cross(from, to);
    if (glm::length(axis) < 1e-6f) {
        // Facing straight away: any axis across the direction turns it; prefer turning about up.
        axis = glm::cross(from, kUp);
        // A vertical direction has no usable cross product with up either, so right serves as the
        // axis.
        if (glm::length(axis) < 1e-6f) axis = glm::cross(from, kRight);
    }
    Quat turn = glm::angleAxis(maxRadians, glm::normalize(axis));
    return glm::normalize(turn * from) * length;
}

}  // namespace

// ---- BeastAnimatorController ------------------------------------------------------------------

void BeastAnimatorController::OnCreated() { speedKey = AnimatorParameterId("Speed"); }

void BeastAnimatorController::SetSpeed(float speed) {
    if (Animator* animator = beastAnimator.Get())
        animator->SetFloat(speedKey, speed, kSpeedDampSeconds, scene().time().deltaTime);
}

void BeastAnimatorController::OnAnimationEvent(const std::string& name) {
    if (name == "FootR") FootR();
    else if (name == "FootL") FootL();
}

void BeastAnimatorController::FootR() { Footfall(rightStep); }
void BeastAnimatorController::FootL() { Footfall(leftStep); }

// Only the footprint needs the foot's transform; the shake and the sound go out even when the foot
// is unset. The print takes its position from the foot but its rotation from this component's own
// object.
void BeastAnimatorController::Footfall(const Ref<Transform>& foot) {
    if (StepControllerEvents::ShowBeastStepAction.HasSubscribers() && foot)
        StepControllerEvents::ShowBeastStepAction.Raise(foot->Position(), transform().Rotation());
    if (CameraControllerEvents::ShakeCameraAction.HasSubscribers()) CameraControllerEvents::ShakeCameraAction.Raise(kFootfallShake);
    if (SoundManager::PlaySomeSoundOnce.HasSubscribers()) SoundManager::PlaySomeSoundOnce.Raise(SoundType::BeastStep);
}

// ---- BeastController --------------------------------------------------------------------------

void BeastController::OnEnabled() {
    GameManagerEvents::LevelStartAction.Subscribe<&BeastController::LevelStartReaction>(this);
}

void BeastController::OnDisabled() {
    GameManagerEvents::LevelStartAction.Unsubscribe<&BeastController::LevelStartReaction>(this);
}

void BeastController::OnDestroyed() {
    // Rest uses this component's members after each frame it waits, so it must not resume once the
    // component is gone.
    cancellation.Cancel();
    rest.Stop();
}

void BeastController::LevelStartReaction() {
    Transform* body = beastBody.Get();
    if (waypoints.size() < 2) {
        iCanMove = false;
        if (body) body->gameObject().SetActive(false);
        return;
    }
    // A rest left over from before would move the target on in the middle of the new walk.
    rest.Stop();
    if (body) body->gameObject().SetActive(true);
    if (BeastAnimatorController* animator = beastAnimator.Get()) animator->SetSpeed(kAnimationSpeed);
    currentPoint = 0;
    currentTarget = waypoints[0];
    iCanMove = true;
}

void BeastController::OnUpdate() {
    if (!iCanMove) return;
    CorrectTarget();
    Transform* body = beastBody.Get();
    Transform* target = currentTarget.Get();
    // CorrectTarget may have just cleared the flag, so it is read again; otherwise the beast would
    // take one more step in the frame it arrives.
    if (iCanMove && body && target) Walk(*body, *target);
}

void BeastController::CorrectTarget() {
    Transform* body = beastBody.Get();
    Transform* target = currentTarget.Get();
    if (!body || !target) return;
    // The distance includes height. Since Walk follows only at 1 unit or more, the vector it
    // normalizes first is not zero.
    if (glm::distance(body->Position(), target->Position()) >= kArriveDistance) return;
    iCanMove = false;
    rest = Rest();
}

Routine BeastController::Rest() {
    float timer = 0.0f;
    // The test includes equality: with frames of 0.5 s the timer reads 3.0 after six frames, the
    // loop runs once more, and the rest ends at 3.5 s.
    while (timer <= kRestSeconds) {
        // Each call is a single damped step toward 0, so it is repeated every frame of the rest.
        if (BeastAnimatorController* animator = beastAnimator.Get()) animator->StopMove();
        co_await NextFrame(cancellation.Token());
        timer += scene().time().deltaTime;
    }
    // Nothing waits between here and the end of the routine, so no update sees the flag set while
    // the old target is still in place.
    iCanMove = true;
    if (BeastAnimatorController* animator = beastAnimator.Get()) animator->SetSpeed(kAnimationSpeed);
    // Wraps to the start of the loop: with three waypoints the index goes 0, 1, 2, 0.
    currentPoint = (currentPoint + 1) % static_cast<int>(waypoints.size());
    currentTarget = waypoints[static_cast<std::size_t>(currentPoint)];
}

void BeastController::Walk(Transform& body, Transform& target) {
    Vec3 toTarget = target.Position() - body.Position();
    if (CharacterMover* mover = beastController.Get()) mover->MoveWithGravity(glm::normalize(toTarget) * kWalkSpeed);
    // At 60 frames per second this allows 1.8 / 60 = 0.03 radians a frame.
    float maxTurn = kTurnSpeed * scene().time().deltaTime;
    // The mover may have moved the body; aim from where it stands now.
    Vec3 forward = RotateDirectionTowards(body.Forward(), target.Position() - body.Position(), maxTurn);
    body.SetRotation(LookRotation(forward, kUp));
}

}  // namespace hl::game
