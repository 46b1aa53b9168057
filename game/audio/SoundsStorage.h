#pragma once
// SoundsStorage: the sound catalogue (data/audio/sounds.json). One entry per sound type, each with
// its volume and the clips a play picks from at random.
//
// Loading rejects a volume outside 0..1 and an empty clip reference, naming the file and the
// entry. An entry without clips loads (a sound not recorded yet) and plays nothing.
//
// The two play operations only forward to the sound manager's events; they are there for
// controls and animation events in scenes to call.
#include <functional>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/audio/AudioClip.h"
#include "game/core/Types.h"

namespace hl::game {

struct SomeSound {
    SoundType soundType = SoundType::None;
    float soundVolume = 1.0f;  // 0..1
    std::vector<const AudioClip*> audioClip;

    template <class V>
    void Fields(V& v) {
        v("soundType", soundType);
        v("soundVolume", soundVolume);
        v("audioClip", audioClip);
    }
};

class SoundsStorage : public DataAsset {
public:
    std::vector<SomeSound> someSounds;

    template <class V>
    void Fields(V& v) {
        v("someSounds", someSounds);
    }

    // The first entry of the type, or null.
    const SomeSound* GetConcreteSound(SoundType _soundType) const;
    // Raise SoundManager::PlaySomeSoundOnce / PlaySomeSoundContinuous when someone listens.
    void SomeSoundPlay(SoundType _soundType) const;
    void SomeSoundPlayContinuous(SoundType _soundType, std::function<bool()> _factor) const;

    // Throws LoadError naming the file and the entry.
    void OnLoaded() override;
};

}  // namespace hl::game
