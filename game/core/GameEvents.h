#pragma once
// Events of the game flow. They outlive every scene: components subscribe when enabled (a few
// when created) and unsubscribe when disabled. None carries a payload.
#include "engine/core/Event.h"

namespace hl::game {

struct GameManagerEvents {
    static inline hl::Event<> GameStartAction;
    static inline hl::Event<> PlayerLoadedAction;
    static inline hl::Event<> LevelPrepareAction;
    static inline hl::Event<> NeedShowPromoAction;
    static inline hl::Event<> PromoShowAction;
    static inline hl::Event<> LevelReadyAction;
    static inline hl::Event<> LevelStartAction;
    static inline hl::Event<> SelectNewGlobalTask;
    // Right after GameTask::GameTaskComplite, inside the completing construction blow.
    static inline hl::Event<> CompliteGlobalTask;
};

}  // namespace hl::game
