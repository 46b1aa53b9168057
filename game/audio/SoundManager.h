#pragma once
// Sound requests. Anyone raises them; the sound manager, when present in the scene, plays them.
// Without a sound manager the requests have no listener and do nothing.
//
// SoundManager owns a pool of players (AudioSourceObject, made from `audioSourcePrefab` under
// `audioParent`; `deffaultAudioSourcesCount` of them when created). A request takes the first free
// player in creation order, making one more when every player is busy; the pool never shrinks.
//
// Gates: MainMelody plays while CanPlayMusic, every other sound while CanPlaySounds. A request
// that is not allowed does nothing. Looping sounds look again every `dellayToCheskSoundMs`
// milliseconds of game time and end (freeing their player) once their condition answers false or
// their gate closes; opening the gate again does not bring them back.
//
// A play request the manager cannot serve (no catalogue, a sound the catalogue has no clip for, a
// broken player template, a clip the backend cannot play, a condition that throws) writes one line,
// "[audio] Problem with SoundManager - <why>", and is dropped; the manager keeps working. A None
// request is silence by intent and writes nothing.
//
// Needs the scene's RoutineScheduler (and an AudioBackend to be heard). Destroying the manager
// ends its looping routines without stopping their players. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/assets/CountLimit.h"
#include "engine/assets/Prefab.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Routine.h"
#include "engine/async/RoutineSet.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioSourceObject.h"
#include "game/audio/SoundManagerEvents.h"
#include "game/audio/SoundsStorage.h"
#include "game/core/Types.h"

namespace hl::game {

// Answers whether a continuous sound should keep looping.
using SoundCondition = std::function<bool()>;

// Audio players a scene may ask the sound manager to make at start; a scene of the game asks for 10.
inline constexpr std::int64_t kMaxStartingAudioSources = 1'000;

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

    // The permission rule of every play request.
    static bool IsAllowed(SoundType type) { return type == SoundType::MainMelody ? CanPlayMusic : CanPlaySounds; }

    const SoundsStorage* soundStorageSO = nullptr;
    const Prefab* audioSourcePrefab = nullptr;  // its root carries an AudioSourceObject
    Ref<Transform> audioParent;                 // null: the players are scene roots
    int deffaultAudioSourcesCount = 10;
    int dellayToCheskSoundMs = 250;  // looping routines' interval, milliseconds

    template <class V>
    void Fields(V& v) {
        v("soundStorageSO", soundStorageSO);
        v("audioSourcePrefab", audioSourcePrefab);
        v("audioParent", audioParent);
        v("deffaultAudioSourcesCount", deffaultAudioSourcesCount, CountLimit{kMaxStartingAudioSources});
        v("dellayToCheskSoundMs", dellayToCheskSoundMs);
    }

    // Handlers of the events above; callable directly as well.
    void PlaySoundOnce(SoundType _soundType);
    void PlaySoundOnceAtPosition(SoundType _soundType, Vec3 _position);
    void PlaySoundContinuous(SoundType _soundType, SoundCondition _factor);
    // `_position` may be destroyed while the sound plays; the sound then ends.
    void PlaySoundContinuousAtTransform(SoundType _soundType, SoundCondition _factor, Transform* _position);
    void StopSomeSound(SoundType _soundType);
    void StopAllSound();
    void StopAllSoundNotMusic();
    // The first player assigned to the type is busy.
    bool CheckSource(SoundType _soundType) const;

    // The pool in creation order (a destroyed player answers null).
    const std::vector<Ref<AudioSourceObject>>& AudioSourceObjects() const { return audioSourceObjects; }
    // The player taken by the last one-shot request, or null.
    AudioSourceObject* FreeSource() const { return freeSource.Get(); }
    // Looping routines still running.
    std::size_t RunningLoops() const { return loops.RunningCount(); }

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    // The catalogue entry a play request needs; throws when there is none to play.
    const SomeSound& SoundToPlay(SoundType type) const;
    // First free player, growing the pool by one when all are busy. Throws when it cannot grow.
    AudioSourceObject& GetFreeAudioSource();
    AudioSourceObject& AddAudioSource();
    // Stops the player only if it is still on the play `playCount` began.
    static void StopOwnPlay(const Ref<AudioSourceObject>& player, std::uint64_t playCount);
    static void ReportProblem(const char* what);

    Routine LoopWhile(SoundType type, SoundCondition factor, CancellationToken token);
    Routine LoopAtTransform(SoundType type, SoundCondition factor, Ref<Transform> target, CancellationToken token);

    std::vector<Ref<AudioSourceObject>> audioSourceObjects;
    CancellationSource cancellationTokenSource;
    Ref<AudioSourceObject> freeSource;
    RoutineSet loops;
};

}  // namespace hl::game
