/*
 * Takes one pooled player through its cycle: busy with a sound, polled until the clip ends, then
 * free again. PlaySound starts the clip and, for a one-shot, CheckFoRelease, which finishes by
 * calling StopSound. OnCreated has to run first, because it fetches the audio source the other
 * methods use.
 */
#include "game/audio/AudioSourceObject.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/audio/SoundsStorage.h"

namespace hl::game {

void AudioSourceObject::OnCreated() {
    audioSource = gameObject().GetComponent<AudioSource>();
    cancellationTokenSource = CancellationSource{};
}

void AudioSourceObject::OnDestroyed() {
    cancellationTokenSource.Cancel();
    releaseRoutines.StopAll();
}

void AudioSourceObject::PlaySound(const SomeSound* _someSound, bool _isLoop) {
    if (!_someSound || _someSound->audioClip.empty()) return;
    AudioSource* source = audioSource.Get();
    if (!source) throw std::runtime_error("the audio player \"" + gameObject().Path() + "\" has no AudioSource");

    // A new play gets its own release check; the previous one would look at the wrong clip.
    releaseRoutines.StopAll();
    source->loop = _isLoop;
    isBusy = true;
    sourceSoundType = _someSound->soundType;
    ++playCount;
    // The result indexes audioClip directly, so it has to stay within 0 to size - 1. The empty
    // check at the top ensures there is at least one clip to pick.
    int index = scene().random().Range(0, static_cast<int>(_someSound->audioClip.size()));
    source->clip = _someSound->audioClip[static_cast<std::size_t>(index)];
    source->volume = _someSound->soundVolume;
    try {
        if (source->clip) source->Play();
    } catch (...) {
        // A play that failed must not keep the player: the pool would lose it for good.
        StopSound();
        throw;
    }
    if (!_isLoop) releaseRoutines.Start(CheckFoRelease());
}

void AudioSourceObject::StopSound() {
    AudioSource* source = audioSource.Get();
    if (source) source->Stop();
    sourceSoundType = SoundType::None;
    if (source) source->loop = false;
    isBusy = false;
    releaseRoutines.StopAll();
}

Routine AudioSourceObject::CheckFoRelease() {
    CancellationToken token = cancellationTokenSource.Token();
    auto playing = [this] {
        AudioSource* source = audioSource.Get();
        return source && source->IsPlaying();
    };
    while (!token.IsCancelled() && playing()) co_await SoundPollWait(dellayToCheskSoundMs, token);
    // Cancellation comes from OnDestroyed, so a cancelled check leaves the player as it is instead
    // of working on a component that is going away.
    if (!token.IsCancelled()) StopSound();
}

}  // namespace hl::game
