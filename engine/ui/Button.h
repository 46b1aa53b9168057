#pragma once
// Button: runs its click listeners when clicked while usable (see Selectable::CanBeUsed).
// Handlers are installed as onClick.RemoveAllListeners(); onClick.AddListener(fn);
#include "engine/ui/Selectable.h"
#include "engine/ui/UiAction.h"

namespace hl {

class Button : public Selectable {
public:
    UiAction<> onClick;

    template <class V>
    void Fields(V& v) {
        v("interactable", interactable);
    }

    // Runs the listeners if usable; returns whether it did.
    bool Click();
    void Tap(Vec2 screenPoint, const ScreenRect& rect) override;
};

}  // namespace hl
