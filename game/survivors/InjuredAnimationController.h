#pragma once
// InjuredAnimationController: the survivor's animation driver. Turns the survivor controller's
// requests into animator triggers, the walk speed and the playback speed, and relays the clips'
// calls back: "Raise" and "Finish" to the controller, "FootL" and "FootR" to the footprints.
//
// The component must sit on the same object as `injuredAnimator`, since clip calls reach only
// the receivers on the animator's object. Every call is a no-op while a reference it needs is
// unset (or its target destroyed). Main thread only.
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/Types.h"
#include "game/survivors/InjuredControllerParts.h"
#include "game/survivors/InjuredWorkReceiver.h"

namespace hl::game {

class PlayerStorage;
class GameStorage;

class InjuredAnimationController : public Component, public AnimationEventReceiver, public SurvivorAnimationDriver {
public:
    PlayerStorage* playerStorageSO = nullptr;
    GameStorage* gameStorageSO = nullptr;
    Ref<InjuredWorkReceiver> injured;
    Ref<Animator> injuredAnimator;
    Ref<Transform> leftStep;
    Ref<Transform> rightStep;

    template <class V>
    void Fields(V& v) {
        v("playerStorageSO", playerStorageSO);
        v("gameStorageSO", gameStorageSO);
        v("injured", injured);
        v("injuredAnimator", injuredAnimator);
        v("leftStep", leftStep);
        v("rightStep", rightStep);
    }

    void OnCreated() override;

    // One damped step of "Speed" toward `speed` (0.1 s damping over this frame's time).
    void SetSpeed(float speed) override;
    void StopMove() override { SetSpeed(0.0f); }
    // Sets the playback speed the tool's work earns from the player's skills, then fires the
    // tool's start trigger. None (and any tool without an animation) changes nothing.
    void StartOperation(ToolType toolType) override;
    // Playback speed back to 1, then "FinishOperation".
    void StopOperation() override;
    // Forgets a "FinishOperation" that has not been taken up yet.
    void ClearResert() override;

    // Clip calls, by name.
    void OnAnimationEvent(const std::string& name) override;
    void Raise();
    void Finish();
    void FootL();
    void FootR();

private:
    // Playback speed of work with `tool`; 1 for work no skill speeds up.
    float WorkSpeed(ToolType tool) const;
    int TechnologyLevel(TechnologyType type) const;
    void ReportFootfall(const Ref<Transform>& foot);

    int speedKey = 0;
    int finishOperationKey = 0;
    int startFeelingKey = 0;
    int startMiningKey = 0;
    int startHuntingKey = 0;
    int startFoodExtractionKey = 0;
    int startCraftKey = 0;
    int startUnloadingKey = 0;
    int startWarmKey = 0;
    int startOperationKey = 0;
};

}  // namespace hl::game
