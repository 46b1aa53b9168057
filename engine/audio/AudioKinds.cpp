/*
 * Adds one entry to each of the two registries passed in, keeping no state itself.
 */
#include "engine/audio/AudioKinds.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace hl {

void RegisterAudioKinds(AssetKinds& assets, ComponentKinds& components) {
    assets.Register<AudioClip>("AudioClip");
    components.Register<AudioSource>("AudioSource");
}

}  // namespace hl
