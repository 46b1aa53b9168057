/*
 * Drives the survivor's animator and carries its clip events back. A work request becomes a
 * playback speed and a trigger; a clip event is matched by name and goes to the work receiver or
 * out as a footfall. The parameter ids are looked up once at creation and used by the later calls,
 * so creation has to come first. The playback speed stays on the animator after a start, which is
 * why stopping work has to put it back to 1.
 */
#include "game/survivors/InjuredAnimationController.h"

#include "engine/anim/AnimatorParameterId.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/GameStorage.h"
#include "game/player/PlayerStorage.h"
#include "game/survivors/InjuredWorkReceiver.h"
#include "game/survivors/StepController.h"

namespace hl::game {

namespace {
constexpr float kSpeedDampSeconds = 0.1f;
}

void InjuredAnimationController::OnCreated() {
    speedKey = AnimatorParameterId("Speed");
    finishOperationKey = AnimatorParameterId("FinishOperation");
    startFeelingKey = AnimatorParameterId("StartFeeling");
    startMiningKey = AnimatorParameterId("StartMining");
    startHuntingKey = AnimatorParameterId("StartHunting");
    startFoodExtractionKey = AnimatorParameterId("StartFoodExtraction");
    startCraftKey = AnimatorParameterId("StartCraft");
    startUnloadingKey = AnimatorParameterId("StartUnloading");
    startWarmKey = AnimatorParameterId("StartWarm");
    startOperationKey = AnimatorParameterId("StartOperation");
}

void InjuredAnimationController::SetSpeed(float speed) {
    if (Animator* animator = injuredAnimator.Get())
        animator->SetFloat(speedKey, speed, kSpeedDampSeconds, scene().time().deltaTime);
}

// Without a player storage the level is 0, so the skill bonus drops out and work plays at normal
// speed.
int InjuredAnimationController::TechnologyLevel(TechnologyType type) const {
    if (!playerStorageSO) return 0;
    return playerStorageSO->ConcretePlayer().GetPlayerTechnology(type).TechnologyLevel();
}

float InjuredAnimationController::WorkSpeed(ToolType tool) const {
    // Declared before the reference because `p` may be bound to it, and it must live as long as
    // `p` does.
    GameBaseParameters defaults;
    const GameBaseParameters& p = gameStorageSO ? gameStorageSO->GameBaseParameters() : defaults;
    switch (tool) {
        case ToolType::Axe:
        case ToolType::Pick:
        case ToolType::Knife:
            // The bonus grows linearly with the level: a bonus of 0.1 per level at level 3 gives 1
            // + 0.1 * 3 = 1.3 times the normal speed.
            return 1.0f + p.InjuredAdditionalHarvestingSpeed() *
                              static_cast<float>(TechnologyLevel(TechnologyType::HarvestingSpeed));
        case ToolType::Hammer:
            return 1.0f + p.InjuredAdditionalConstructionSpeed() *
                              static_cast<float>(TechnologyLevel(TechnologyType::CraftingSpeed));
        default:
            return 1.0f;
    }
}

void InjuredAnimationController::StartOperation(ToolType toolType) {
    int trigger = 0;
    switch (toolType) {
        case ToolType::Axe: trigger = startFeelingKey; break;
        case ToolType::Pick: trigger = startMiningKey; break;
        case ToolType::Knife: trigger = startFoodExtractionKey; break;
        case ToolType::Hammer: trigger = startCraftKey; break;
        case ToolType::Spear: trigger = startHuntingKey; break;
        case ToolType::Unload: trigger = startUnloadingKey; break;
        case ToolType::Warm: trigger = startWarmKey; break;
        case ToolType::Operation: trigger = startOperationKey; break;
        // Returns before the animator is touched, so a tool without a clip leaves the running
        // animation and its speed alone.
        default: return;
    }
    Animator* animator = injuredAnimator.Get();
    if (!animator) return;
    // The speed is set before the trigger, so the work clip has its own pace from its first frame.
    animator->speed = WorkSpeed(toolType);
    animator->SetTrigger(trigger);
}

void InjuredAnimationController::StopOperation() {
    Animator* animator = injuredAnimator.Get();
    if (!animator) return;
    animator->speed = 1.0f;
    animator->SetTrigger(finishOperationKey);
}

// Meant for the moment before new work: a finish request still pending could otherwise end that
// work as soon as it starts.
void InjuredAnimationController::ClearResert() {
    if (Animator* animator = injuredAnimator.Get()) animator->ResetTrigger(finishOperationKey);
}

// Names are compared exactly, and an event with another name is ignored.
void InjuredAnimationController::OnAnimationEvent(const std::string& name) {
    if (name == "Raise") Raise();
    else if (name == "Finish") Finish();
    else if (name == "FootL") FootL();
    else if (name == "FootR") FootR();
}

void InjuredAnimationController::Raise() {
    if (InjuredWorkReceiver* receiver = injured.Get()) receiver->Raise();
}

void InjuredAnimationController::Finish() {
    if (InjuredWorkReceiver* receiver = injured.Get()) receiver->FinishOperation();
}

void InjuredAnimationController::FootL() { ReportFootfall(leftStep); }
void InjuredAnimationController::FootR() { ReportFootfall(rightStep); }

void InjuredAnimationController::ReportFootfall(const Ref<Transform>& foot) {
    // With no listener the foot's position is never computed. The position comes from the foot,
    // but the rotation comes from the survivor's body.
    if (!StepController::ShowStepAction.HasSubscribers() || !foot) return;
    StepController::ShowStepAction.Raise(foot->Position(), transform().Rotation());
}

}  // namespace hl::game
