#pragma once
// TrainController: the opening sequence, shown once per player. The intact train rides from its
// start to the explosion point while the camera anchor travels beside it (timeNormalRide
// seconds), explodes, rolls to its resting place (timeExplosion seconds), and then the player is
// marked as having watched it and PromoShowAction lets the game go on. During the roll the anchor
// travels from the crash to restCamPosition, so the camera arrives at the camp rather than cutting
// to it. A few survivors climb out by the wreck as the camera leaves the crash: the figures under
// `crashSurvivors`, hidden until then, pop up one after another from crashSurvivorsDelay seconds
// after the blast, so the caption that names them has them in view. At every level start the
// intact train, the ride's scenery and those figures are removed (the camp's own survivors take
// over) and the wreck shown, watched or not.
// SkipPromoAction (the player tapped the intro) ends a running sequence at once: the train at its
// resting place, the ride's sound stopped, the player marked as having watched it and
// PromoShowAction raised as at the end of the roll; outside a running sequence it does nothing.
//
// Needs the scene's tween manager. The tweens are bound to the train's objects and to this
// component, so destroying either ends the sequence quietly. Main thread only.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/tween/TweenHandle.h"

namespace hl {
class TweenManager;
}

namespace hl::game {

class DependencyContainer;
class PlayerStorage;

// The opening's moments that whatever tells it (the captions) keys its timing to.
enum class OpeningMoment {
    RideStart = 0,
    Explosion = 1,
    Rest = 2
};

class TrainController : public Component {
public:
    static inline Event<> SkipPromoAction;

    DependencyContainer* dependencyContainerSO = nullptr;
    PlayerStorage* playerStorageSO = nullptr;
    Ref<Transform> normalTrain;
    Ref<Transform> brokenTrain;
    Ref<Transform> additionaEnvironmentl;
    Ref<Transform> startRidePosition;
    Ref<Transform> finishRidePosition;
    Ref<Transform> explosionTrainPosition;
    Ref<Transform> trainCamPos;
    Ref<Transform> startCamPosition;
    Ref<Transform> explosionCamPosition;
    Ref<Animator> trainAnimator;
    float timeNormalRide = 5.0f;  // seconds from the start to the explosion
    float timeExplosion = 5.0f;   // seconds from the explosion to the resting place
    std::vector<Ref<ParticleSystem>> explosionParticles;
    // After the blast the camera anchor leaves the crash for this world pose (the camp's view),
    // setting off restCamDelay seconds after the explosion and arriving as the train comes to
    // rest; unset, the anchor stays on the train.
    Ref<Transform> restCamPosition;
    float restCamDelay = 1.5f;
    // The survivors standing by the wreck in the opening: each child pops up (from nothing to its
    // own scale in crashSurvivorsPop seconds), the first crashSurvivorsDelay seconds after the
    // blast and each next one crashSurvivorsStagger seconds later.
    Ref<Transform> crashSurvivors;
    float crashSurvivorsDelay = 2.5f;
    float crashSurvivorsStagger = 0.25f;
    float crashSurvivorsPop = 0.3f;

    template <class V>
    void Fields(V& v) {
        v("dependencyContainerSO", dependencyContainerSO);
        v("playerStorageSO", playerStorageSO);
        v("normalTrain", normalTrain);
        v("brokenTrain", brokenTrain);
        v("additionaEnvironmentl", additionaEnvironmentl);
        v("startRidePosition", startRidePosition);
        v("finishRidePosition", finishRidePosition);
        v("explosionTrainPosition", explosionTrainPosition);
        v("TrainCamPos", trainCamPos);
        v("startCamPosition", startCamPosition);
        v("explosionCamPosition", explosionCamPosition);
        v("trainAnimator", trainAnimator);
        v("timeNormalRide", timeNormalRide);
        v("timeExplosion", timeExplosion);
        v("explosionParticles", explosionParticles);
        v("restCamPosition", restCamPosition);
        v("restCamDelay", restCamDelay);
        v("crashSurvivors", crashSurvivors);
        v("crashSurvivorsDelay", crashSurvivorsDelay);
        v("crashSurvivorsStagger", crashSurvivorsStagger);
        v("crashSurvivorsPop", crashSurvivorsPop);
    }

    // The anchor the camera follows during the sequence; null when unset.
    Transform* TrainCamPos() const { return trainCamPos.Get(); }

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // Scene time (seconds) at which a moment of this run's opening came or, once the ride has
    // started, is due by the ride's and the roll's times; negative before the ride (always, for a
    // player who watched the opening before).
    float TimeOf(OpeningMoment moment) const;

    // Handlers.
    void ShowPromo();
    void LevelPrepareReaction();
    void SkipPromo();

private:
    void Explode();
    void FinishPromo();
    void Mark(OpeningMoment moment);
    void LeaveTheCrash(TweenManager& tweenManager);
    void BringOutTheSurvivors(TweenManager& tweenManager);

    int explosionKey = 0;
    std::vector<TweenHandle> tweens;
    float momentTimes_[3] = {-1.0f, -1.0f, -1.0f};
    bool exploded_ = false;
};

// Sits on the train model beside its animator; holds the id of the animator's "Explosion"
// trigger.
class TrainAnimatorController : public Component {
public:
    void OnCreated() override;
    int ExplosionKey() const { return explosionKey; }

private:
    int explosionKey = 0;
};

}  // namespace hl::game
