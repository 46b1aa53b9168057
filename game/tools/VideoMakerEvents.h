#pragma once
// The development hot key that starts the scene's special task. The hot-key tool (VideoMaker,
// read by HotKeyReader) raises it and takes it over by deriving from this struct; the task
// dispatcher listens without depending on the tool.
#include "engine/core/Event.h"

namespace hl::game {

struct VideoMakerEvents {
    static inline hl::Event<> StartTaskAction;
};

}  // namespace hl::game
