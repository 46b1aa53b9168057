#pragma once
// Development hot keys for recording videos: each event has a bound key; nothing in the game
// raises them on its own.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/tools/VideoMakerEvents.h"

namespace hl::game {

class VideoMaker : public Component, public VideoMakerEvents {
public:
    static inline Event<> SwitchOffInjuredUIAction;
    static inline Event<> SwitchOnInjuredUIAction;
    static inline Event<> SwitchOffAllUIAction;
    static inline Event<> SwitchOnAllUIAction;
    static inline Event<> AddNewInjuredAction;
    static inline Event<> ShowSimulatedJoyAction;
    static inline Event<> ShowJoyAction;
    static inline Event<> ZoomInAction;
    static inline Event<> ZoomOutAction;
    static inline Event<> MoveLeftAction;
    static inline Event<> MoveRightAction;
    static inline Event<> MoveForwardAction;
    static inline Event<> MoveBackwardAction;
};

}  // namespace hl::game
