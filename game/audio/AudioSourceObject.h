#pragma once
// AudioSourceObject: one player of the sound manager's pool, on the template object beside its
// AudioSource (data/prefabs/audio_player.json).
//
// A player is free (IsBusy false, SourceSoundType None) or busy with one sound. PlaySound takes
// it; StopSound gives it back. A one-shot gives itself back once its clip has played out: the
// release check looks at once (so a clip that never started frees the player inside PlaySound)
// and then every `dellayToCheskSoundMs` milliseconds of game time. A looping play stays busy until
// someone calls StopSound.
//
// Needs the scene's RoutineScheduler for the release check; without one a one-shot frees itself
// only if its clip never started. Main thread only.
#include <cstdint>
#include <utility>

#include "engine/async/Awaitables.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Routine.h"
#include "engine/async/RoutineSet.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/Types.h"

namespace hl::game {

struct SomeSound;

// The wait between two looks of a sound's polling routines. A zero or negative interval from the
// data still waits for the next frame: looking again inside the same call would never end.
inline TimedWait SoundPollWait(int milliseconds, CancellationToken token) {
    return milliseconds > 0 ? Delay(milliseconds, std::move(token)) : NextFrame(std::move(token));
}

class AudioSourceObject : public Component {
public:
    int dellayToCheskSoundMs = 250;  // release check interval, milliseconds

    template <class V>
    void Fields(V& v) {
        v("dellayToCheskSoundMs", dellayToCheskSoundMs);
    }

    SoundType SourceSoundType() const { return sourceSoundType; }
    bool IsBusy() const { return isBusy; }
    // Counts the plays that took this player; lets a request tell its own play from a later one.
    std::uint64_t PlayCount() const { return playCount; }
    // The audio source of the same object (fetched when created), or null.
    AudioSource* Source() const { return audioSource.Get(); }

    // Plays one of the entry's clips, chosen at random, at the entry's volume. Null or clipless
    // entries are ignored and the player stays free. Throws (and stays free) when the player has
    // no audio source or the backend cannot play the clip.
    void PlaySound(const SomeSound* _someSound, bool _isLoop);
    // Stops playback and frees the player. Legal at any time.
    void StopSound();

    void OnCreated() override;
    void OnDestroyed() override;

private:
    Routine CheckFoRelease();

    Ref<AudioSource> audioSource;
    SoundType sourceSoundType = SoundType::None;
    bool isBusy = false;
    std::uint64_t playCount = 0;
    CancellationSource cancellationTokenSource;
    RoutineSet releaseRoutines;
};

}  // namespace hl::game
