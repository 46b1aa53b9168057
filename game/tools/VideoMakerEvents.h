#pragma once
// The development hot key that starts the scene's special task. Nothing in the game raises it;
// the hot-key tool will, and takes it over by deriving from this struct.
#include "engine/core/Event.h"

namespace hl::game {

struct VideoMakerEvents {
    static inline hl::Event<> StartTaskAction;
};

}  // namespace hl::game
