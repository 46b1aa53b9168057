#pragma once
// The footfalls the footprint pools listen to, raised by the survivors' and the beast's walk
// animations. They live apart from the pools so that the walkers do not depend on them; the pools
// take them over by deriving from this struct.
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace hl::game {

struct StepControllerEvents {
    // A survivor's footfall: world position under the foot, world rotation of the survivor.
    static inline hl::Event<Vec3, Quat> ShowStepAction;
    // The beast's footfall, the same payload.
    static inline hl::Event<Vec3, Quat> ShowBeastStepAction;
};

}  // namespace hl::game
