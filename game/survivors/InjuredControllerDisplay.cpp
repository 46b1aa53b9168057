// The survivor's overhead display (snowflake, info panel, smelting and forging progress), its look
// and the views of its tool and load.
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameStorage.h"
#include "game/player/Injured.h"
#include "game/survivors/InjuredController.h"
#include "game/survivors/InjuredStorage.h"

namespace hl::game {

void InjuredController::SwitchOffUI() {
    canShowUI = false;
    SetShown(injuredUI, false);
}

void InjuredController::SwitchOnUI() {
    canShowUI = true;
    SetShown(injuredUI, true);
}

void InjuredController::SetShown(const Ref<Transform>& part, bool shown) {
    if (Transform* t = part.Get()) t->gameObject().SetActive(shown);
    // Placed before it is first drawn, not only at the survivor's next update.
    if (shown) TurnDisplay();
}

bool InjuredController::Shown(const Ref<Transform>& part) const {
    Transform* t = part.Get();
    return t && t->gameObject().ActiveSelf();
}

void InjuredController::TurnDisplay() {
    // Only the panels hang from the anchor: with none of them shown there is nothing to place,
    // which is most of the time for most survivors.
    if (!Shown(snowflake) && !Shown(infoPanel) && !Shown(progressPanel)) return;
    Transform* ui = injuredUI.Get();
    Component* cam = mainCam_.Get();
    if (!ui || !cam) return;
    auto* camera = dynamic_cast<Camera*>(cam);
    RectTransform* anchor = displayAnchor.Get();
    // Placed already for a survivor standing where it stood and a camera that has not moved (a
    // survivor warming at the hearth, most of a big camp): everything below would come out the same.
    DisplayPlacement now;
    now.uiPosition = ui->Position();
    now.holderRotation = ui->Parent() ? ui->Parent()->Rotation() : IdentityQuat();
    const Camera::Pose seenFrom =
        camera ? camera->WorldPose() : Camera::Pose{cam->transform().Position(), cam->transform().Rotation()};
    now.cameraPosition = seenFrom.position;
    now.cameraRotation = seenFrom.rotation;
    now.cameraSize = camera ? camera->OrthographicSize() : 0.0f;
    now.screen = camera ? camera->ScreenSize() : Vec2(0, 0);
    now.known = anchor != nullptr;
    if (now == displayPlacedFor_) return;
    displayPlacedFor_ = now;
    // Look away from the camera's forward so the panel faces the screen, whatever its position
    // (a look at that far point, from the position already read: turning moves nothing).
    const Vec3 away = -500.0f * (now.cameraRotation * kForward) - now.uiPosition;
    if (glm::length(away) > 1e-6f) ui->SetRotation(LookRotation(away, Vec3(0, 1, 0)));
    // The panels are drawn on the screen, so facing it is not enough: they must also stand where
    // the survivor is seen, which moves as it walks and as the camera does.
    if (!camera || !anchor) return;
    const Vec3 seen = camera->WorldToScreenPoint(now.uiPosition);
    anchor->SetScreenPosition({seen.x, seen.y});
}

void InjuredController::DressInLook() {
    if (!injuredStorageSO) return;
    // A type the catalogue lacks keeps the template's look.
    const InjuredUnit* look = injuredStorageSO->GetConcreteUnit(concreteInjured_->GetInjuredType());
    if (!look) return;
    // Frost until the player takes it in, hat and all.
    const bool frozen = concreteInjured_ && !concreteInjured_->IsActive() && injuredStorageSO->frozenMaterial;
    Material* cloth = frozen ? injuredStorageSO->frozenMaterial : look->UnitMaterial;
    Renderer* body = injuredRenderer.Get();
    if (body && cloth) body->SetSharedMaterial(cloth);
    if (MeshRenderer* hat = injuredHat.Get()) {
        hat->mesh = look->UnitHat;
        hat->visible = !look->UnitHat.empty();
        // A hat's tinted parts (a hood, a band) are cut from the coat's cloth.
        if (cloth) hat->SetSharedMaterial(cloth);
    }
    if (Transform* build = injuredBuild.Get()) build->SetLocalScale(look->UnitBuild);
}

void InjuredController::PopIntoLook() {
    DressInLook();
    Renderer* body = injuredRenderer.Get();
    TweenManager* tweens = scene().GetService<TweenManager>();
    if (!body || !tweens || !injuredStorageSO || injuredStorageSO->takeInPopSeconds <= 0) return;
    Transform& figure = body->transform();
    if (!takeInPop_.IsActive()) popRestScale_ = figure.LocalScale();
    takeInPop_.Kill();
    figure.SetLocalScale(popRestScale_);
    // Out and back in one go, so the look is seen to arrive rather than to be swapped.
    takeInPop_ = tweens->ScaleTo(figure, popRestScale_ * injuredStorageSO->takeInPopScale,
                                 injuredStorageSO->takeInPopSeconds / 2.0f)
                     .SetLoops(2, LoopType::Yoyo);
}

void InjuredController::ShowBackpack() {
    if (auto* view = dynamic_cast<SurvivorBackpackDisplay*>(backpack.Get())) view->ShowBackPack(Task());
}

void InjuredController::Smelting() {
    const GameBaseParameters& p = Parameters();
    RunProgress(p.InjuredSmeltingTime() - p.InjuredSmeltingTimeBonus() * static_cast<float>(Level(TechnologyType::Smelter)));
}

void InjuredController::Forging() {
    const GameBaseParameters& p = Parameters();
    RunProgress(p.InjuredForgingTime() - p.InjuredForgingTimeBonus() * static_cast<float>(Level(TechnologyType::Forge)));
}

void InjuredController::RunProgress(float duration) {
    currentTool = ToolType::Operation;
    if (auto* anim = Anim()) {
        anim->ClearResert();  // a stale finish must not end the smelting before its first stroke
        anim->StartOperation(currentTool);
    }
    SetShown(progressPanel, canShowUI);
    auto done = [this] {
        SetShown(progressPanel, false);
        // Only a survivor still at the furnace or the anvil takes the product out; one sent
        // elsewhere meanwhile must not start unloading on its way.
        if (State() != InjuredState::Smelting && State() != InjuredState::Processing) return;
        currentTool = ToolType::Unload;
        if (auto* anim = Anim()) anim->StartOperation(currentTool);
    };
    // The display keeps the time: the operation loop has no strokes, so nothing is turned until the
    // fill is full and the unloading strokes take the units out, one per stroke.
    progressTween_.Kill();
    progressCounter_.Kill();
    TweenManager* tweens = scene().GetService<TweenManager>();
    Image* fill = progressFill.Get();
    if (!tweens || !fill) {
        done();  // nothing to show the time on: the operation goes straight on to unloading
        return;
    }
    if (Text* label = progressText.Get()) progressCounter_ = TextCounterTo(*tweens, *label, 0, 100, duration);
    fill->SetFillAmount(0.0f);
    progressTween_ = ImageFillTo(*tweens, *fill, 1.0f, duration);
    progressTween_.OnComplete(done);
}

}  // namespace hl::game
