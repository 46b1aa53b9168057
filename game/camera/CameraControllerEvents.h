#pragma once
// The camera rig's shake request, raised by whatever shakes the ground (the beast's footfalls,
// the train's explosion, a level note). It lives apart from the rig so that those pieces do not
// depend on it; the rig takes it over by deriving from this struct.
#include "engine/core/Event.h"

namespace hl::game {

struct CameraControllerEvents {
    // Strength of the shake, degrees.
    static inline hl::Event<float> ShakeCameraAction;
};

}  // namespace hl::game
