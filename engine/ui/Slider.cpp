/*
 * Keeps the value clamped and the fill in step with it; a tap goes through SetValue, so it
 * notifies just as code does.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/Image.h"

namespace hl {

float Slider::Value() const { return ClampUnit(value_); }

void Slider::SetValue(float value) {
    const float before = Value();
    value_ = ClampUnit(value);
    // Done before the listeners run, so they find the fill already updated.
    ShowFill();
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = ClampUnit(value);
    ShowFill();
}

void Slider::Tap(Vec2 screenPoint, const ScreenRect& rect) {
    // The negated test also refuses a NaN width before the division.
    if (!CanBeUsed() || !(rect.width > 0)) return;
    SetValue((screenPoint.x - rect.x) / rect.width);
}

void Slider::ShowFill() {
    if (RectTransform* fill = fillRect.Get()) fill->anchorMax.x = Value();
}

}  // namespace hl
