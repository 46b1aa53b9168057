#pragma once
// AudioBackend: where audio sources send their sound. One backend serves a scene; it is found as
// the scene's AudioBackend service (`scene.SetService<AudioBackend>(&backend)`). Headless runs use
// HeadlessAudioBackend; the window uses the mixer backend of app/sdl.
//
// A play is a voice: Play answers its id, and the id is how a source asks after it or stops it.
// Ids are never reused by one backend, so asking after an old id is safe and answers "not
// playing". Main thread only.
#include <cstdint>
#include <stdexcept>

#include "engine/core/Math.h"

namespace hl {

class AudioClip;

using AudioVoice = std::uint64_t;
inline constexpr AudioVoice kNoVoice = 0;

// A clip that cannot be played at all (its file is missing or unreadable). The message says which
// clip and why.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AudioPlayRequest {
    const AudioClip* clip = nullptr;  // not null
    bool loop = false;                // plays until stopped
    float volume = 1.0f;              // 0..1
    Vec3 position{0, 0, 0};           // world units, where the source stood when it started
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts the clip. Answers kNoVoice when nothing is free to play it right now (the sound is
    // then simply not heard); throws AudioError when the clip itself cannot be played.
    virtual AudioVoice Play(const AudioPlayRequest& request) = 0;
    // Ends the voice at once. No effect on kNoVoice, an ended voice or an unknown id.
    virtual void Stop(AudioVoice voice) = 0;
    // True from Play until the clip has played out (never, while looping) or Stop.
    virtual bool IsPlaying(AudioVoice voice) const = 0;
};

}  // namespace hl
