#pragma once
// Tweens of widget values, built on the tween manager's generic tweens. Each is bound to its
// widget, so destroying the widget drops the tween.
#include <string>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace hl {

inline TweenHandle SliderValueTo(TweenManager& tweens, Slider& slider, float end, float duration) {
    return tweens.FloatTo(
        slider.GetLifetime(), [&slider] { return slider.Value(); }, [&slider](const float& v) { slider.SetValue(v); },
        end, duration);
}

inline TweenHandle ImageFillTo(TweenManager& tweens, Image& image, float end, float duration) {
    return tweens.FloatTo(
        image.GetLifetime(), [&image] { return image.FillAmount(); },
        [&image](const float& v) { image.SetFillAmount(v); }, end, duration);
}

inline TweenHandle ImageColorTo(TweenManager& tweens, Image& image, const Color& end, float duration) {
    return tweens.ColorTo(
        image.GetLifetime(), [&image] { return image.color; }, [&image](const Color& c) { image.color = c; }, end,
        duration);
}

// Counts the label's number from `from` to `to`; the label shows whole numbers only.
inline TweenHandle TextCounterTo(TweenManager& tweens, Text& label, int from, int to, float duration) {
    label.text = std::to_string(from);
    auto shown = std::make_shared<int>(from);
    return tweens.IntTo(
        label.GetLifetime(), [shown] { return *shown; },
        [&label, shown](const int& v) {
            *shown = v;
            label.text = std::to_string(v);
        },
        to, duration);
}

}  // namespace hl
