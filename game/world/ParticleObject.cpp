#include "game/world/ParticleObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace hl::game {

void ParticleObject::OnCreated() { SetEffectActive(false); }

void ParticleObject::Play() {
    ParticleSystem* effect = particleEffect.Get();
    SetEffectActive(true);
    if (effect) effect->Play();
    isBusy = true;
    busyUntil = scene().time().realtimeSinceStartup + (effect ? effect->duration : 0.0f);
}

void ParticleObject::OnUpdate() {
    // Real time is read at the start of a frame, so an effect ends at the first frame that begins
    // at or after its duration; the 1 µs slack keeps sums of 1/60 steps from missing by rounding.
    if (!isBusy || scene().time().realtimeSinceStartup + 1e-6 < busyUntil) return;
    SetEffectActive(false);
    isBusy = false;
}

void ParticleObject::SetEffectActive(bool active) const {
    if (ParticleSystem* effect = particleEffect.Get()) effect->gameObject().SetActive(active);
}

}  // namespace hl::game
