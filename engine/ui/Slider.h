#pragma once
// Slider: a horizontal bar holding a value in 0..1 (anything outside is clamped, NaN is 0).
// Its value-changed listeners run when the value actually changes, from code or from a tap; a tap
// sets the value from where it lands along the slider's rectangle (left edge 0, right edge 1).
//
// `fillRect`, when set, is the rectangle that shows the filled part: the slider keeps its
// anchorMax.x at the value, so a fill anchored from the left edge grows with it. It is kept in
// step on every change and when the slider is created.
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiAction.h"

namespace hl {

class Slider : public Selectable {
public:
    UiAction<float> onValueChanged;
    Ref<RectTransform> fillRect;

    template <class V>
    void Fields(V& v) {
        v("interactable", interactable);
        v("value", value_);
        v("fillRect", fillRect);
    }

    float Value() const;
    // From code (a tween, a panel): clamps, and runs the listeners when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);

    void Tap(Vec2 screenPoint, const ScreenRect& rect) override;

    void OnCreated() override { ShowFill(); }

private:
    void ShowFill();
    float value_ = 0.0f;
};

}  // namespace hl
