#pragma once
// AudioSource: plays one clip at a time through the scene's AudioBackend service.
//
//   clip, loop, volume   editor-set; read when Play() starts, so changing them affects the next
//                        play, not the one already sounding
//   Play()               starts `clip` from the beginning, ending what this source played before;
//                        does nothing without a clip, without a backend, or while the source is
//                        not active and enabled. Throws AudioError when the backend cannot play
//                        the clip at all (the source is then silent).
//   Stop()               ends the sound at once; legal at any time
//   IsPlaying()          from Play until the clip has played out (never ends while looping) or
//                        Stop; false when the play could not start
//
// Disabling the source (or its object, or destroying it) stops its sound. The backend is looked
// up on every call and never kept, so a backend may go away before the scene does.
#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace hl {

class AudioClip;

class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;
    bool loop = false;
    float volume = 1.0f;  // 0..1; values outside are clamped when played

    template <class V>
    void Fields(V& v) {
        v("clip", clip);
        v("loop", loop);
        v("volume", volume);
    }

    void Play();
    void Stop();
    bool IsPlaying() const;

    void OnDisabled() override;

private:
    AudioBackend* Backend() const;
    // The backend answering for `voice_`, if it is still the scene's backend.
    AudioBackend* VoiceBackend() const;

    AudioVoice voice_ = kNoVoice;
    const AudioBackend* voiceBackend_ = nullptr;  // only compared, never called: it may be gone
};

}  // namespace hl
