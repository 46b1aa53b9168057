#pragma once
// Selectable: what buttons, toggles and sliders share: the `interactable` switch and the answer
// to a tap routed to them by the canvas.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ScreenRect.h"

namespace hl {

class Selectable : public Component {
public:
    bool interactable = true;

    // Interactable, enabled, active in the hierarchy and not about to be destroyed: the state in
    // which a tap (or a Click) has an effect.
    bool CanBeUsed() const;

    // A tap at `screenPoint` on this widget, whose screen rectangle is `rect`. Does nothing
    // unless CanBeUsed().
    virtual void Tap(Vec2 screenPoint, const ScreenRect& rect) = 0;
};

}  // namespace hl
