/*
 * Stores the new state and updates the graphic before any listener runs, so handlers find both
 * already changed.
 */
#include "engine/ui/Toggle.h"

namespace hl {

void Toggle::SetIsOn(bool on) {
    if (isOn_ == on) return;
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    if (isOn_ == on) return;
    isOn_ = on;
    ShowGraphic();
}

void Toggle::Tap(Vec2, const ScreenRect&) {
    if (CanBeUsed()) SetIsOn(!isOn_);
}

void Toggle::ShowGraphic() {
    if (GameObject* g = graphic.Get()) g->SetActive(isOn_);
}

}  // namespace hl
