#pragma once
// Pooled hit and puff effects.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/core/Types.h"

namespace hl::game {

class ParticleController : public Component {
public:
    static inline Event<Vec3, ParticleType> PlayParticleAction;
};

}  // namespace hl::game
