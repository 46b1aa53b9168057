#pragma once
// The sound manager's process-wide switches and its one-shot request, which the player record
// and the save store need before the manager itself exists. The manager takes them over by
// deriving from this struct.
#include "engine/core/Event.h"
#include "game/core/Types.h"

namespace hl::game {

struct SoundManagerEvents {
    // Gate every request: music for MainMelody, sounds for everything else. Set from the
    // player's settings by the save store.
    static inline bool CanPlayMusic = true;
    static inline bool CanPlaySounds = true;

    // Play a sound of the catalogue once.
    static inline hl::Event<SoundType> PlaySomeSoundOnce;
};

}  // namespace hl::game
