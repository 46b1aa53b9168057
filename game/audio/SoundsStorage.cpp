/*
 * Finds catalogue entries by sound type, checks them after loading and passes play calls on to the
 * sound manager's events.
 */
#include "game/audio/SoundsStorage.h"

#include <string>
#include <utility>

#include "engine/assets/LoadError.h"
#include "game/audio/SoundManager.h"

namespace hl::game {

const SomeSound* SoundsStorage::GetConcreteSound(SoundType _soundType) const {
    // Entries are searched in list order, so a second entry with the same type is never returned.
    for (const SomeSound& sound : someSounds)
        if (sound.soundType == _soundType) return &sound;
    return nullptr;
}

void SoundsStorage::SomeSoundPlay(SoundType _soundType) const {
    if (SoundManager::PlaySomeSoundOnce.HasSubscribers()) SoundManager::PlaySomeSoundOnce.Raise(_soundType);
}

void SoundsStorage::SomeSoundPlayContinuous(SoundType _soundType, std::function<bool()> _factor) const {
    if (SoundManager::PlaySomeSoundContinuous.HasSubscribers())
        SoundManager::PlaySomeSoundContinuous.Raise(_soundType, std::move(_factor));
}

void SoundsStorage::OnLoaded() {
    for (std::size_t i = 0; i < someSounds.size(); ++i) {
        const SomeSound& sound = someSounds[i];
        // Points at the entry by its zero-based index: a bad volume in the second entry is
        // reported at /fields/someSounds/1/soundVolume.
        std::string where = "/fields/someSounds/" + std::to_string(i);
        // Written as a negated range test so that NaN, which fails every comparison, is rejected
        // too. Exactly 0 and 1 pass.
        if (!(sound.soundVolume >= 0.0f && sound.soundVolume <= 1.0f))
            throw LoadError(AssetPath(), where + "/soundVolume", "a volume must lie between 0 and 1");
        for (std::size_t c = 0; c < sound.audioClip.size(); ++c)
            if (!sound.audioClip[c])
                throw LoadError(AssetPath(), where + "/audioClip/" + std::to_string(c), "expected a clip, got none");
    }
}

}  // namespace hl::game
