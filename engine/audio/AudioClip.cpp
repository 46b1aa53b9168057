#include "engine/audio/AudioClip.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/assets/LoadError.h"

namespace hl {

void AudioClip::OnLoaded() {
    // A zero or broken length would make a one-shot end before it is heard, or never.
    if (!std::isfinite(length) || length <= 0.0f)
        throw LoadError(AssetPath(), "/fields/length", "a clip's length must be a positive number of seconds");
    if (fileName.empty()) throw LoadError(AssetPath(), "/fields/fileName", "a clip needs the file it plays");
    // The file is looked up under several folders; a name leaving them could reach any file.
    std::filesystem::path file(fileName);
    bool climbs = false;
    for (const auto& part : file) climbs = climbs || part == "..";
    if (file.is_absolute() || climbs)
        throw LoadError(AssetPath(), "/fields/fileName", "a clip's file is named relative to the data folder, without \"..\"");
    if (name.empty()) name = std::filesystem::path(AssetPath()).stem().string();
}

std::optional<std::filesystem::path> FindClipFile(const AudioClip& clip, const std::vector<std::filesystem::path>& folders) {
    for (const std::filesystem::path& folder : folders) {
        std::error_code ec;
        std::filesystem::path candidate = folder / clip.fileName;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace hl
