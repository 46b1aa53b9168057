#pragma once
// Pooled footprints of the survivors and the beast.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace hl::game {

class StepController : public Component {
public:
    static inline Event<Vec3, Quat> ShowStepAction;
    static inline Event<Vec3, Quat> ShowBeastStepAction;
};

}  // namespace hl::game
