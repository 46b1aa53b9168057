/*
 * Combines the widget's own switch with its component and object state.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"

namespace hl {

bool Selectable::CanBeUsed() const {
    return interactable && IsActiveAndEnabled() && !gameObject().IsDestroyRequested();
}

}  // namespace hl
