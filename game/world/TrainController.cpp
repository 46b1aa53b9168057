#include "game/world/TrainController.h"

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

void TrainController::OnEnabled() {
    GameManagerEvents::NeedShowPromoAction.Subscribe<&TrainController::ShowPromo>(this);
    GameManagerEvents::LevelStartAction.Subscribe<&TrainController::LevelPrepareReaction>(this);
}

void TrainController::OnDisabled() {
    GameManagerEvents::NeedShowPromoAction.Unsubscribe<&TrainController::ShowPromo>(this);
    GameManagerEvents::LevelStartAction.Unsubscribe<&TrainController::LevelPrepareReaction>(this);
}

void TrainController::OnDestroyed() {
    for (TweenHandle& tween : tweens) tween.Kill();
    tweens.clear();
}

void TrainController::ShowPromo() {
    auto* tweenManager = scene().GetService<TweenManager>();
    Transform* train = normalTrain.Get();
    Transform* anchor = trainCamPos.Get();
    if (!tweenManager || !train || !anchor || !startRidePosition || !explosionTrainPosition || !startCamPosition ||
        !explosionCamPosition || !finishRidePosition) {
        log::Error("world", "the opening sequence cannot run: the tween manager or a pose of the train is missing");
        return;
    }
    PlayOnce(SoundType::TrainRun);
    anchor->SetLocalPosition(startCamPosition->LocalPosition());
    anchor->SetLocalRotation(startCamPosition->LocalRotation());
    SetShown(brokenTrain, false);
    train->SetPositionAndRotation(startRidePosition->Position(), startRidePosition->Rotation());
    train->gameObject().SetActive(true);

    tweens.clear();
    tweens.push_back(tweenManager->LocalMoveTo(*anchor, explosionCamPosition->LocalPosition(), timeNormalRide)
                         .SetEase(Ease::Linear)
                         .LinkTo(GetLifetime()));
    tweens.push_back(tweenManager->LocalRotateTo(*anchor, explosionCamPosition->LocalRotation(), timeNormalRide)
                         .SetEase(Ease::Linear)
                         .LinkTo(GetLifetime()));
    tweens.push_back(tweenManager->MoveTo(*train, explosionTrainPosition->Position(), timeNormalRide)
                         .SetEase(Ease::Linear)
                         .LinkTo(GetLifetime())
                         .OnComplete([this] { Explode(); }));
}

void TrainController::Explode() {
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
}

void TrainController::FinishPromo() {
    tweens.clear();
    if (playerStorageSO) playerStorageSO->ConcretePlayer().SetPromoIsWatched(true);
    if (GameManagerEvents::PromoShowAction.HasSubscribers()) GameManagerEvents::PromoShowAction.Raise();
}

void TrainController::LevelPrepareReaction() {
    SetShown(normalTrain, false);
    SetShown(brokenTrain, true);
    // Only the wreck stays in the world; a second level start finds nothing left to remove.
    if (Transform* train = normalTrain.Get()) scene().Destroy(&train->gameObject());
    if (Transform* scenery = additionaEnvironmentl.Get()) scene().Destroy(&scenery->gameObject());
}

void TrainAnimatorController::OnCreated() { explosionKey = AnimatorParameterId("Explosion"); }

}  // namespace hl::game
