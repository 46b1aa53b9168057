/*
 * A tap and a direct click share one usability check.
 */
#include "engine/ui/Button.h"

namespace hl {

bool Button::Click() {
    if (!CanBeUsed()) return false;
    onClick.Invoke();
    return true;
}

void Button::Tap(Vec2, const ScreenRect&) { Click(); }

}  // namespace hl
