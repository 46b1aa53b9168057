#include "game/ui/TopBarHint.h"

#include "game/ui/WidgetActivity.h"

namespace hl::game {

void TopBarHint::OnEnabled() { Follow(); }

// Looked at every frame rather than on events: the counters hide and show from the panel's
// refresh and from warehouse events in an order this should not depend on, and three switches are
// cheap to read.
void TopBarHint::OnUpdate() { Follow(); }

void TopBarHint::Follow() {
    bool anyShown = false;
    for (const Ref<WHViewer>& counter : counters) anyShown = anyShown || ObjectActiveSelf(counter);
    if (ObjectActiveSelf(hint) == anyShown) SetObjectActive(hint, !anyShown);
}

}  // namespace hl::game
