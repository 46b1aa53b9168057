#pragma once
// One storage place of a warehouse node: a unit model that is shown while the warehouse holds a
// unit for this place and hidden otherwise. The warehouse node creates its cells from a template
// and decides which are visible; the cell only knows how to show and hide itself.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace hl::game {

class WHCell : public Component {
public:
    // The visible unit; shown and hidden by activating its object.
    Ref<Transform> cellUnit;

    template <class V>
    void Fields(V& v) {
        v("cellUnit", cellUnit);
    }

    bool IsVisible() const { return isVisible; }

    // Gives the unit a fresh random lie (quarter turns about its own up axis, then its own left
    // axis, added to the orientation it already has) so stacked units do not look cloned, then
    // shows it. Draws two integers from the scene's random source.
    void ShowCell();
    void HideCell();

private:
    bool isVisible = false;
};

}  // namespace hl::game
