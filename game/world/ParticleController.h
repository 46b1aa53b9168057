#pragma once
// Pooled hit and puff effects, played at world positions on request (PlayParticleAction).
//
// The pool is made when the controller is created: five rounds of HitWood, HitStone, Puff, in
// that order. A request takes the first idle effect of its type in creation order and makes one
// more from the type's template when all of them are busy; the pool never shrinks. Effects are
// children of the controller's object.
//
// `particles` holds one template per requested type (a prefab whose root carries a
// ParticleObject); a type without a template is not played (one log line). Main thread only.
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/Types.h"

namespace hl::game {

class ParticleObject;

class ParticleController : public Component {
public:
    // World position, effect type.
    static inline Event<Vec3, ParticleType> PlayParticleAction;

    std::vector<const Prefab*> particles;  // templates, set in the scene

    template <class V>
    void Fields(V& v) {
        v("particles", particles);
    }

    // The pool in creation order.
    const std::vector<Ref<ParticleObject>>& ParticleObjects() const { return particleObjects; }

    // Plays an effect of `type` at `position` (world units).
    void PlayParticle(Vec3 position, ParticleType type);

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    // A new effect of `type` from the first matching template, appended to the pool; null when
    // there is no template for it.
    ParticleObject* CreateParticle(ParticleType type);
    ParticleObject* GetFreeParticle(ParticleType type);

    std::vector<Ref<ParticleObject>> particleObjects;
    std::vector<ParticleType> templateTypes;  // of `particles`, read once when created
};

}  // namespace hl::game
