#pragma once
// A long, gentle sway of its own object's rotation for the opening shot. Nothing in the code
// calls ShakeCam: the scene wires it (an animation event, say). Needs the scene's tween manager.
#include "engine/core/Component.h"

namespace hl::game {

class PromoCamController : public Component {
public:
    // Sways the local rotation for 10 s by up to 0.1 degrees, fading out, then returns to rest
    // over 0.1 s.
    void ShakeCam();
};

}  // namespace hl::game
