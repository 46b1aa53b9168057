#pragma once
// Registers the clip asset ("AudioClip") and the audio source component ("AudioSource") under
// their kind names for data and scene files.
#include "engine/assets/AssetKinds.h"
#include "engine/assets/ComponentKinds.h"

namespace hl {

void RegisterAudioKinds(AssetKinds& assets, ComponentKinds& components);

}  // namespace hl
