#pragma once
// The camera rig: start, opening-sequence and game poses, zoom by tower level, shakes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace hl::game {

class CameraController : public Component {
public:
    // Strength of the shake.
    static inline Event<float> ShakeCameraAction;
};

}  // namespace hl::game
