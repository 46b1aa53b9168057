/*
 * Runs the opening as a chain of tweens: ShowPromo starts the ride, the end of the train's move
 * calls Explode, and the end of the roll calls FinishPromo, which raises PromoShowAction. The
 * tweens list doubles as the running flag, filled by ShowPromo and Explode and emptied by
 * FinishPromo; SkipPromo jumps to the same end while it is not empty.
 */
#include "game/world/TrainController.h"

#include <algorithm>

#include "engine/anim/AnimatorParameterId.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/SoundManager.h"
#include "game/audio/VibrationController.h"
#include "game/camera/CameraControllerEvents.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/player/PlayerStorage.h"

namespace hl::game {

namespace {

constexpr float kExplosionShake = 5.0f;

void PlayOnce(SoundType type) {
    if (SoundManager::PlaySomeSoundOnce.HasSubscribers()) SoundManager::PlaySomeSoundOnce.Raise(type);
}

void SetShown(const Ref<Transform>& target, bool shown) {
    if (Transform* t = target.Get()) t->gameObject().SetActive(shown);
}

}  // namespace

void TrainController::OnCreated() {
    explosionKey = AnimatorParameterId("Explosion");
    if (dependencyContainerSO) dependencyContainerSO->SetTrain(this);
}

// Each subscription needs its match in OnDisabled, or the event would go on calling this component
// after it is disabled.
void TrainController::OnEnabled() {
    GameManagerEvents::NeedShowPromoAction.Subscribe<&TrainController::ShowPromo>(this);
    GameManagerEvents::LevelStartAction.Subscribe<&TrainController::LevelPrepareReaction>(this);
    SkipPromoAction.Subscribe<&TrainController::SkipPromo>(this);
}

void TrainController::OnDisabled() {
    GameManagerEvents::NeedShowPromoAction.Unsubscribe<&TrainController::ShowPromo>(this);
    GameManagerEvents::LevelStartAction.Unsubscribe<&TrainController::LevelPrepareReaction>(this);
    SkipPromoAction.Unsubscribe<&TrainController::SkipPromo>(this);
}

void TrainController::OnDestroyed() {
    // The completion callbacks capture this, so no tween may outlive the component.
    for (TweenHandle& tween : tweens) tween.Kill();
    tweens.clear();
}

void TrainController::ShowPromo() {
    auto* tweenManager = scene().GetService<TweenManager>();
    Transform* train = normalTrain.Get();
    Transform* anchor = trainCamPos.Get();
    // The ride's needs are checked before anything is touched, so a refused start leaves the scene
    // as it was. restCamPosition and crashSurvivors are optional and not checked.
    if (!tweenManager || !train || !anchor || !startRidePosition || !explosionTrainPosition || !startCamPosition ||
        !explosionCamPosition || !finishRidePosition) {
        log::Error("world", "the opening sequence cannot run: the tween manager or a pose of the train is missing");
        return;
    }
    PlayOnce(SoundType::TrainRun);
    Mark(OpeningMoment::RideStart);
    // The anchor hangs on the train, so its ride poses are local and it travels along with the
    // train.
    anchor->SetLocalPosition(startCamPosition->LocalPosition());
    anchor->SetLocalRotation(startCamPosition->LocalRotation());
    SetShown(brokenTrain, false);
    SetShown(crashSurvivors, false);
    train->SetPositionAndRotation(startRidePosition->Position(), startRidePosition->Rotation());
    train->gameObject().SetActive(true);

    tweens.clear();
    // SkipPromo reads this to tell whether the ride's sound is still to be stopped.
    exploded_ = false;
    tweens.push_back(tweenManager->LocalMoveTo(*anchor, explosionCamPosition->LocalPosition(), timeNormalRide)
                         .SetEase(Ease::Linear)
                         .LinkTo(GetLifetime()));
    tweens.push_back(tweenManager->LocalRotateTo(*anchor, explosionCamPosition->LocalRotation(), timeNormalRide)
                         .SetEase(Ease::Linear)
                         .LinkTo(GetLifetime()));
    // Only the train's move carries the callback. All three tweens share one duration and a linear
    // ease, so train and anchor arrive together.
    tweens.push_back(tweenManager->MoveTo(*train, explosionTrainPosition->Position(), timeNormalRide)
                         .SetEase(Ease::Linear)
                         .LinkTo(GetLifetime())
                         .OnComplete([this] { Explode(); }));
}

// A recorded time wins; otherwise the time is predicted from the last moment known. With a ride
// started at 10 and both durations 5, Explosion gives 15 and Rest 20; once the blast is marked at
// 15.1, Rest gives 20.1.
float TrainController::TimeOf(OpeningMoment moment) const {
    const int i = static_cast<int>(moment);
    if (momentTimes_[i] >= 0.0f || momentTimes_[0] < 0.0f) return momentTimes_[i];
    const float explosion = momentTimes_[1] >= 0.0f ? momentTimes_[1] : momentTimes_[0] + timeNormalRide;
    return moment == OpeningMoment::Explosion ? explosion : explosion + timeExplosion;
}

// The enum's value is the index, so OpeningMoment must keep to 0 to 2.
void TrainController::Mark(OpeningMoment moment) { momentTimes_[static_cast<int>(moment)] = scene().time().time; }

// Called when the ride's move completes. The roll's tweens join the same list, so SkipPromo and
// OnDestroyed can kill them too.
void TrainController::Explode() {
    Mark(OpeningMoment::Explosion);
    exploded_ = true;
    if (Animator* animator = trainAnimator.Get()) animator->SetTrigger(explosionKey);
    VibrationController::Vibrate(VibrationController::ExplosionPattern, -1);
    if (SoundManager::StopSomeSoundNow.HasSubscribers()) SoundManager::StopSomeSoundNow.Raise(SoundType::TrainRun);
    PlayOnce(SoundType::TrainExplosion);
    if (CameraControllerEvents::ShakeCameraAction.HasSubscribers()) CameraControllerEvents::ShakeCameraAction.Raise(kExplosionShake);
    for (const Ref<ParticleSystem>& particles : explosionParticles)
        if (ParticleSystem* system = particles.Get()) system->Play();

    auto* tweenManager = scene().GetService<TweenManager>();
    Transform* train = normalTrain.Get();
    Transform* finish = finishRidePosition.Get();
    if (!tweenManager || !train || !finish) return;
    tweens.push_back(tweenManager->RotateTo(*train, finish->Rotation(), timeExplosion).LinkTo(GetLifetime()));
    tweens.push_back(tweenManager->MoveTo(*train, finish->Position(), timeExplosion)
                         .LinkTo(GetLifetime())
                         .OnComplete([this] { FinishPromo(); }));
    LeaveTheCrash(*tweenManager);
    BringOutTheSurvivors(*tweenManager);
}

// With the default delay and stagger, the children start to grow 2.5, 2.75, 3.0 seconds after the
// blast.
void TrainController::BringOutTheSurvivors(TweenManager& tweenManager) {
    Transform* group = crashSurvivors.Get();
    if (!group) return;
    group->gameObject().SetActive(true);
    float delay = std::max(crashSurvivorsDelay, 0.0f);
    for (Transform* figure : group->Children()) {
        const Vec3 size = figure->LocalScale();
        // Shrunk now rather than when its delay ends, so no figure stands at full size while
        // waiting its turn.
        figure->SetLocalScale(Vec3(0.0f));
        tweens.push_back(tweenManager.ScaleTo(*figure, size, std::max(crashSurvivorsPop, 1e-3f))
                             .SetDelay(delay)
                             .LinkTo(GetLifetime()));
        delay += std::max(crashSurvivorsStagger, 0.0f);
    }
}

// World-space tweens on the anchor override the rolling train it hangs on, and each reads where
// the anchor is when its delay ends, so the camera sets off from the crash without a jump.
void TrainController::LeaveTheCrash(TweenManager& tweenManager) {
    Transform* anchor = trainCamPos.Get();
    Transform* rest = restCamPosition.Get();
    if (!anchor || !rest) return;
    // The clamp keeps travel from going negative: a delay of 1.5 out of 5 leaves 3.5 seconds, and
    // a delay of 7 is cut to 5, leaving 0. timeExplosion itself must not be negative, since
    // std::clamp needs ordered bounds.
    const float delay = std::clamp(restCamDelay, 0.0f, timeExplosion);
    const float travel = timeExplosion - delay;
    tweens.push_back(tweenManager.MoveTo(*anchor, rest->Position(), travel)
                         .SetDelay(delay)
                         .SetEase(Ease::InOutQuad)
                         .LinkTo(GetLifetime()));
    tweens.push_back(tweenManager.RotateTo(*anchor, rest->Rotation(), travel)
                         .SetDelay(delay)
                         .SetEase(Ease::InOutQuad)
                         .LinkTo(GetLifetime()));
}

// Shared by the completed roll and the skip. The list is emptied first, so a skip raised by a
// PromoShowAction listener finds nothing running.
void TrainController::FinishPromo() {
    tweens.clear();
    Mark(OpeningMoment::Rest);
    if (playerStorageSO) playerStorageSO->ConcretePlayer().SetPromoIsWatched(true);
    if (GameManagerEvents::PromoShowAction.HasSubscribers()) GameManagerEvents::PromoShowAction.Raise();
}

void TrainController::SkipPromo() {
    if (tweens.empty()) return;  // no ride under way, or it has ended
    // Killed before the poses are set, or the tweens would go on moving the train and anchor away
    // from them.
    for (TweenHandle& tween : tweens) tween.Kill();
    if (!exploded_ && SoundManager::StopSomeSoundNow.HasSubscribers())
        SoundManager::StopSomeSoundNow.Raise(SoundType::TrainRun);
    // The train is placed before the anchor: the anchor hangs on it, so moving the train
    // afterwards would carry the camera off its rest pose.
    if (Transform* train = normalTrain.Get())
        if (Transform* finish = finishRidePosition.Get()) train->SetPositionAndRotation(finish->Position(), finish->Rotation());
    // The camera goes where the roll would have brought it: over the camp, or failing a rest pose,
    // beside the crash.
    if (Transform* anchor = trainCamPos.Get()) {
        if (Transform* rest = restCamPosition.Get()) {
            anchor->SetPositionAndRotation(rest->Position(), rest->Rotation());
        } else if (Transform* end = explosionCamPosition.Get()) {
            anchor->SetLocalPosition(end->LocalPosition());
            anchor->SetLocalRotation(end->LocalRotation());
        }
    }
    FinishPromo();
}

void TrainController::LevelPrepareReaction() {
    SetShown(normalTrain, false);
    SetShown(brokenTrain, true);
    // Only the wreck stays in the world; a second level start finds nothing left to remove.
    if (Transform* train = normalTrain.Get()) scene().Destroy(&train->gameObject());
    if (Transform* scenery = additionaEnvironmentl.Get()) scene().Destroy(&scenery->gameObject());
    if (Transform* figures = crashSurvivors.Get()) scene().Destroy(&figures->gameObject());
}

// ExplosionKey returns 0 until this has run, so read it only after creation.
void TrainAnimatorController::OnCreated() { explosionKey = AnimatorParameterId("Explosion"); }

}  // namespace hl::game
