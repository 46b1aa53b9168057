#pragma once
// Sound requests. Anyone raises them; the sound manager, when present in the scene, plays them.
// Without a sound manager the requests have no listener and do nothing.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "game/audio/SoundManagerEvents.h"
#include "game/core/Types.h"

namespace hl::game {

// Answers whether a continuous sound should keep looping.
using SoundCondition = std::function<bool()>;

class SoundManager : public Component, public SoundManagerEvents {
public:
    static inline Event<SoundType, Vec3> PlaySomeSoundOnceAtPosition;
    static inline Event<SoundType, SoundCondition> PlaySomeSoundContinuous;
    static inline Event<SoundType, SoundCondition, Transform*> PlaySomeSoundContinuousAtTransform;
    static inline Event<SoundType> StopSomeSoundNow;
    static inline Event<> StopAllSoundNow;
    static inline Event<> StopAllSoundWithoutMelodyNow;

    // Raises PlaySomeSoundOnce when someone listens (the usual click feedback).
    static void RequestOnce(SoundType type) {
        if (PlaySomeSoundOnce.HasSubscribers()) PlaySomeSoundOnce.Raise(type);
    }
};

}  // namespace hl::game
