#pragma once
// PendingMixerAudio: the scene's audio while the sound device is still being found (a
// MixerAudioOpening on its thread), so the first frame need not wait for it. The device is taken
// at the first frame that finds it ready (Poll), or by the first sound the game asks for, which
// waits for it: no sound is lost, only started a little later. Once taken, the mixer backend (or,
// without a device, a silent headless one) is the scene's AudioBackend service and every sound
// goes straight to it; before that nothing has played, so there is nothing to stop or ask after.
//
//   auto opening = std::make_unique<sdl::MixerAudioOpening>(options);   // as early as SDL allows
//   ... the session and its scene are made ...
//   auto pending = std::make_unique<sdl::PendingMixerAudio>(session.scene(), std::move(opening));
//   sdl::PendingMixerAudio* audio = pending.get();
//   session.UseAudio(std::move(pending));
//   each frame: if (sdl::MixerAudioBackend* mixer = audio->Poll()) mixer->SetListener(...);
#include <memory>

#include "app/sdl/MixerAudioBackend.h"
#include "engine/audio/AudioBackend.h"

namespace hl {
class Scene;
}

namespace hl::sdl {

class PendingMixerAudio final : public AudioBackend {
public:
    // Offers itself as the scene's AudioBackend service; the scene outlives it.
    PendingMixerAudio(Scene& scene, std::unique_ptr<MixerAudioOpening> opening);
    ~PendingMixerAudio() override;
    PendingMixerAudio(const PendingMixerAudio&) = delete;
    PendingMixerAudio& operator=(const PendingMixerAudio&) = delete;

    // Takes the device if it is ready (never waits). The mixer once taken; null while it is being
    // found and when there is none.
    MixerAudioBackend* Poll();
    // Whether the device (or its absence) has been taken.
    bool Taken() const { return taken_ != nullptr; }

    AudioVoice Play(const AudioPlayRequest& request) override;
    void Stop(AudioVoice) override {}
    bool IsPlaying(AudioVoice) const override { return false; }

private:
    AudioBackend& Take();

    Scene& scene_;
    std::unique_ptr<MixerAudioOpening> opening_;
    std::unique_ptr<AudioBackend> taken_;
    MixerAudioBackend* mixer_ = nullptr;
};

}  // namespace hl::sdl
