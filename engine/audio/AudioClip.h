#pragma once
// AudioClip: one recorded sound, authored as a data asset (data/audio/clips/*.json):
//     { "kind": "AudioClip", "fields": { "name": "axe_1", "length": 0.4, "fileName": "audio/axe_1.ogg" } }
//
// `length` is what the headless backend plays for (seconds of unscaled time); the real backend
// plays `fileName` (relative to the data folder) and takes the length from the file itself, so
// the two should agree. Loading rejects a clip without a file or with a length that is not a
// positive number; an empty `name` becomes the asset file's stem.
#include <string>

#include "engine/assets/DataAsset.h"

namespace hl {

class AudioClip : public DataAsset {
public:
    std::string name;
    float length = 0.0f;  // seconds
    std::string fileName;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("length", length);
        v("fileName", fileName);
    }

    // Throws LoadError naming the asset file and the field.
    void OnLoaded() override;
};

}  // namespace hl
