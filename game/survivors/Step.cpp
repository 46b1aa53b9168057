/*
 * Cycles one footprint between free and shown. Showing it marks it taken and starts a colour fade,
 * whose completion hides it and frees it for the next caller.
 */
#include "game/survivors/Step.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderTweens.h"
#include "engine/tween/TweenManager.h"

namespace hl::game {

void Step::Init(const Color& start, const Color& end) {
    startColor = start;
    endColor = end;
    HideStep();
}

void Step::ShowStep(const Vec3& position, const Quat& rotation) {
    transform().SetPositionAndRotation(position, rotation);
    isFree = false;
    if (Renderer* renderer = stepRenderer.Get()) renderer->gameObject().SetActive(true);
    StartFade();
}

void Step::HideStep() {
    if (Renderer* renderer = stepRenderer.Get()) renderer->gameObject().SetActive(false);
    isFree = true;
}

void Step::StartFade() {
    // A fade still running from an earlier showing would hide the footprint early.
    fade.Kill();
    Renderer* renderer = stepRenderer.Get();
    auto* tweens = scene().GetService<TweenManager>();
    if (!renderer || !tweens) return;
    Material& material = *renderer->GetMaterial();
    // The previous fade ran towards endColor on this same material, so the start colour has to be
    // put back first.
    material.SetColor(startColor);
    // The completion callback captures this, so the fade is linked to the component's lifetime.
    fade = MaterialColorTo(*tweens, material, endColor, timeToShowStep)
               .LinkTo(GetLifetime())
               .OnComplete([this] { HideStep(); });
}

void Step::OnDestroyed() { fade.Kill(); }

}  // namespace hl::game
