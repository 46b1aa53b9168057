#pragma once
// Toggle: an on/off switch. Its value-changed listeners run whenever the value actually changes,
// whether by a tap or from code (SetIsOn); setting the value it already has runs nothing.
// SetIsOnWithoutNotify changes the value silently (and a loaded value is not a change either).
//
// `graphic`, when set, is the object that shows the "on" look: it is active exactly while the
// toggle is on, kept in step on every change and when the toggle is created.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiAction.h"

namespace hl {

class Toggle : public Selectable {
public:
    UiAction<bool> onValueChanged;
    Ref<GameObject> graphic;

    template <class V>
    void Fields(V& v) {
        v("interactable", interactable);
        v("isOn", isOn_);
        v("graphic", graphic);
    }

    bool IsOn() const { return isOn_; }
    // From code: changes the value and, if it changed, runs the listeners with the new value.
    // Works whether or not the toggle is usable; only taps need that.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    // A tap flips the value (through SetIsOn) when usable.
    void Tap(Vec2 screenPoint, const ScreenRect& rect) override;

    void OnCreated() override { ShowGraphic(); }

private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace hl
