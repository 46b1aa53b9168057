#include "engine/audio/AudioClip.h"

#include <cmath>
#include <filesystem>

#include "engine/assets/LoadError.h"

namespace hl {

void AudioClip::OnLoaded() {
    // A zero or broken length would make a one-shot end before it is heard, or never.
    if (!std::isfinite(length) || length <= 0.0f)
        throw LoadError(AssetPath(), "/fields/length", "a clip's length must be a positive number of seconds");
    if (fileName.empty()) throw LoadError(AssetPath(), "/fields/fileName", "a clip needs the file it plays");
    if (name.empty()) name = std::filesystem::path(AssetPath()).stem().string();
}

}  // namespace hl
