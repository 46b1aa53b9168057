#include "app/sdl/PendingMixerAudio.h"

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Scene.h"

namespace hl::sdl {

PendingMixerAudio::PendingMixerAudio(Scene& scene, std::unique_ptr<MixerAudioOpening> opening)
    : scene_(scene), opening_(std::move(opening)) {
    scene_.SetService<AudioBackend>(this);
}

PendingMixerAudio::~PendingMixerAudio() {
    if (scene_.GetService<AudioBackend>() == this) scene_.SetService<AudioBackend>(nullptr);
    taken_.reset();  // the device closes before the opening that found it goes
}

MixerAudioBackend* PendingMixerAudio::Poll() {
    if (!taken_ && opening_ && opening_->Ready()) Take();
    return mixer_;
}

AudioBackend& PendingMixerAudio::Take() {
    if (taken_) return *taken_;
    // Each backend offers itself as the scene's service when it is made.
    if (std::unique_ptr<MixerAudioBackend> mixer = opening_ ? opening_->Finish(scene_) : nullptr) {
        mixer_ = mixer.get();
        taken_ = std::move(mixer);
    } else {
        taken_ = std::make_unique<HeadlessAudioBackend>(scene_, /*keepRecord=*/false);
    }
    return *taken_;
}

AudioVoice PendingMixerAudio::Play(const AudioPlayRequest& request) { return Take().Play(request); }

}  // namespace hl::sdl
