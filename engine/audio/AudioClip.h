#pragma once
// AudioClip: one recorded sound, authored as a data asset (data/audio/clips/*.json):
//     { "kind": "AudioClip", "fields": { "name": "axe_1", "length": 0.4, "fileName": "audio/axe_1.ogg" } }
//
// `length` is what the headless backend plays for (seconds of unscaled time); the real backend
// plays `fileName` (relative to the data folder) and takes the length from the file itself, so
// the two should agree. Loading rejects a clip without a file, a file name that is absolute or
// climbs out of the data folder, or a length that is not a positive number; an empty `name`
// becomes the asset file's stem.
//
// `spatial` (optional, false by default) marks a sound that happens somewhere in the world (a
// chop, a step, the train): the real backend pans it and lowers it with its distance from the
// listener. Interface sounds, stingers and music are not spatial: they sound the same wherever the
// camera looks.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"

namespace hl {

class AudioClip : public DataAsset {
public:
    std::string name;
    float length = 0.0f;  // seconds
    std::string fileName;
    bool spatial = false;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("length", length);
        v("fileName", fileName);
        v("spatial", spatial);
    }

    // Throws LoadError naming the asset file and the field.
    void OnLoaded() override;
};

// Where a clip's file is: `fileName` under the first of `folders` that has it, or nothing. The
// game passes its data folder first and then any folder of generated data (the clips the build
// synthesises live in the build tree until they are installed beside the rest of the data).
std::optional<std::filesystem::path> FindClipFile(const AudioClip& clip, const std::vector<std::filesystem::path>& folders);

}  // namespace hl
