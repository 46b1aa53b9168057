/*
 * Picks the caption due at the current scene time and writes it, with its fade, onto the label and
 * the optional band. Enabling and updating both run Refresh, which gathers the train's three
 * moment times, asks the storage for the first caption whose window holds the current time, and
 * hides both widgets when there is none.
 */
#include "game/ui/OpeningCaptions.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/DependencyContainer.h"

namespace hl::game {

namespace {

// A moment number from data that names no moment counts as one that never comes.
float TimeOfMoment(const float (&times)[3], OpeningMoment moment) {
    // The enum's value is the index, so the array built in Refresh must list the moments in the
    // enum's order.
    const int i = static_cast<int>(moment);
    return i >= 0 && i < 3 ? times[i] : -1.0f;
}

void Show(GameObject& object, bool shown) {
    if (object.ActiveSelf() != shown) object.SetActive(shown);
}

}  // namespace

const OpeningCaption* OpeningCaptionStorage::CaptionAt(const float (&times)[3], float now, float* visibility) const {
    for (const OpeningCaption& c : captions) {
        const float after = TimeOfMoment(times, c.After);
        if (after < 0.0f) continue;
        const float from = after + c.Delay;
        const float until = TimeOfMoment(times, c.Until);
        // An end whose moment has not come yet lies somewhere ahead: the caption stays up.
        const bool endKnown = until >= 0.0f;
        const float to = endKnown ? until + c.UntilDelay : now + fadeTime + 1.0f;
        if (now < from || now >= to) continue;
        if (visibility) {
            // The floor avoids dividing by a zero fadeTime. With a fade of 0.3, a caption running
            // from 2 to 5 is half visible at 2.15 and again at 4.85.
            const float fade = std::max(fadeTime, 1e-3f);
            *visibility = std::clamp(std::min((now - from) / fade, (to - now) / fade), 0.0f, 1.0f);
        }
        return &c;
    }
    return nullptr;
}

void OpeningCaptions::OnEnabled() { Refresh(); }

void OpeningCaptions::OnUpdate() { Refresh(); }

void OpeningCaptions::Refresh() {
    Text* label = caption.Get();
    if (!label) return;
    const TrainController* train = dependencyContainerSO ? dependencyContainerSO->Train() : nullptr;
    const OpeningCaption* up = nullptr;
    float visibility = 0.0f;
    if (train && captionStorageSO) {
        const float times[3] = {train->TimeOf(OpeningMoment::RideStart), train->TimeOf(OpeningMoment::Explosion),
                                train->TimeOf(OpeningMoment::Rest)};
        up = captionStorageSO->CaptionAt(times, scene().time().time, &visibility);
    }
    Image* backdrop = band.Get();
    if (!up) {
        Show(label->gameObject(), false);
        if (backdrop) Show(backdrop->gameObject(), false);
        return;
    }
    // The authored alpha must be read before the first write below; read later, it would already
    // hold a fade. A negative value marks it as not taken yet.
    if (baseAlpha_ < 0.0f) baseAlpha_ = label->color.a;
    label->text = up->Text;
    label->color.a = baseAlpha_ * visibility;
    Show(label->gameObject(), true);
    if (backdrop) {
        if (bandAlpha_ < 0.0f) bandAlpha_ = backdrop->color.a;
        backdrop->color.a = bandAlpha_ * visibility;
        Show(backdrop->gameObject(), true);
    }
}

}  // namespace hl::game
