/*
 * Tracks at most one voice, as an id paired with the backend that issued it. Play clears the
 * previous pair before it checks whether it can start, so a refused play still silences the
 * source. Stop and IsPlaying reach the voice only through VoiceBackend.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace hl {

AudioBackend* AudioSource::Backend() const { return scene().GetService<AudioBackend>(); }

AudioBackend* AudioSource::VoiceBackend() const {
    if (voice_ == kNoVoice) return nullptr;
    AudioBackend* backend = Backend();
    // A voice of a backend that has been replaced belongs to nobody we can reach.
    return backend == voiceBackend_ ? backend : nullptr;
}

void AudioSource::Play() {
    Stop();
    AudioBackend* backend = Backend();
    if (!clip || !backend || !IsActiveAndEnabled()) return;
    AudioPlayRequest request;
    request.clip = clip;
    request.loop = loop;
    request.volume = std::clamp(volume, 0.0f, 1.0f);
    request.position = transform().Position();
    // A throw here leaves voice_ at kNoVoice, since Stop has already cleared it.
    voice_ = backend->Play(request);
    voiceBackend_ = backend;
}

void AudioSource::Stop() {
    if (AudioBackend* backend = VoiceBackend()) backend->Stop(voice_);
    voice_ = kNoVoice;
    voiceBackend_ = nullptr;
}

bool AudioSource::IsPlaying() const {
    AudioBackend* backend = VoiceBackend();
    return backend && backend->IsPlaying(voice_);
}

void AudioSource::OnDisabled() { Stop(); }

}  // namespace hl
