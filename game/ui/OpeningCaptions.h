#pragma once
// The opening's captions: one line at a time under the crashing train, each keyed to a moment of
// the train's sequence (the ride's start, the explosion, the rest) so it stays in step however the
// ride and the roll are timed. A caption shows from `Delay` seconds after its `After` moment until
// `UntilDelay` seconds after its `Until` moment (a negative delay ends it before that moment),
// fading in and out over the asset's fadeTime; between captions the label is hidden.
//
// OpeningCaptionStorage is the designer's file (data/ui/opening_captions.json); OpeningCaptions
// sits on the intro panel and reads the registry's train every frame while the panel shows.
// Main thread only.
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/world/TrainController.h"

namespace hl::game {

class DependencyContainer;

struct OpeningCaption {
    std::string Text;
    OpeningMoment After = OpeningMoment::RideStart;
    float Delay = 0.0f;  // seconds after `After`
    OpeningMoment Until = OpeningMoment::Explosion;
    float UntilDelay = 0.0f;  // seconds after `Until`; negative for before it

    template <class V>
    void Fields(V& v) {
        v("Text", Text);
        v("After", After);
        v("Delay", Delay);
        v("Until", Until);
        v("UntilDelay", UntilDelay);
    }
};

class OpeningCaptionStorage : public hl::DataAsset {
public:
    std::vector<OpeningCaption> captions;  // the first that applies at a moment is shown
    float fadeTime = 0.3f;                 // seconds of the fade in and of the fade out

    template <class V>
    void Fields(V& v) {
        v("captions", captions);
        v("fadeTime", fadeTime);
    }

    // The caption up at scene time `now` of an opening whose moments come at `times` (negative:
    // not known yet), and how visible it is (0..1); null when none is.
    const OpeningCaption* CaptionAt(const float (&times)[3], float now, float* visibility = nullptr) const;
};

class OpeningCaptions : public Component {
public:
    DependencyContainer* dependencyContainerSO = nullptr;
    OpeningCaptionStorage* captionStorageSO = nullptr;
    Ref<Text> caption;  // the label; its object is shown only while a caption is up
    Ref<Image> band;    // optional: a backdrop that keeps the words readable on snow, shown with it

    template <class V>
    void Fields(V& v) {
        v("dependencyContainerSO", dependencyContainerSO);
        v("captionStorageSO", captionStorageSO);
        v("caption", caption);
        v("band", band);
    }

    void OnEnabled() override;
    void OnUpdate() override;

private:
    void Refresh();

    // The label's and the band's own alphas, taken the first time they are shown.
    float baseAlpha_ = -1.0f;
    float bandAlpha_ = -1.0f;
};

}  // namespace hl::game
