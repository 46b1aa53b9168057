#pragma once
// One pooled effect: a particle system played once at a time. While it plays it is busy and the
// pool hands out another; it frees itself when the effect's duration has passed in real time, so
// hits still finish while the game is paused or slowed.
//
// The effect's object (`particleEffect`'s object, the same object or a child) is kept inactive
// while idle. The busy time is counted in this component's update, so its own object must stay
// active; keep the particle system on a child when in doubt.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "game/core/Types.h"

namespace hl::game {

class ParticleObject : public Component {
public:
    ParticleType particleType = ParticleType::None;
    Ref<ParticleSystem> particleEffect;

    template <class V>
    void Fields(V& v) {
        v("particleType", particleType);
        v("particleEffect", particleEffect);
    }

    ParticleType Type() const { return particleType; }
    bool IsBusy() const { return isBusy; }

    // Shows the effect and starts it from the beginning; busy for the effect's duration (seconds
    // of real time) from now.
    void Play();

    void OnCreated() override;
    void OnUpdate() override;

private:
    void SetEffectActive(bool active) const;

    bool isBusy = false;
    double busyUntil = 0;  // the scene's real time, seconds
};

}  // namespace hl::game
