#pragma once
// The game flow's global events. The flow component raises most of them; the save store raises
// PlayerLoadedAction and the global task raises CompliteGlobalTask. None carries a payload.
//
// They live apart from the flow component so that the pieces which raise or listen to them do
// not depend on it; the flow component takes them over by deriving from this struct.
#include "engine/core/Event.h"

namespace hl::game {

struct GameManagerEvents {
    static inline hl::Event<> GameStartAction;      // the flow's first update
    static inline hl::Event<> PlayerLoadedAction;   // the save store installed the player
    static inline hl::Event<> LevelPrepareAction;   // place the saved survivors
    static inline hl::Event<> NeedShowPromoAction;  // the opening sequence should play
    static inline hl::Event<> PromoShowAction;      // the opening sequence has ended
    static inline hl::Event<> LevelReadyAction;     // the world is placed
    static inline hl::Event<> LevelStartAction;     // play begins
    static inline hl::Event<> SelectNewGlobalTask;  // a new global task was started
    static inline hl::Event<> CompliteGlobalTask;   // the global task's last blow landed
};

}  // namespace hl::game
