#pragma once
// The seated figure on the trolley's body, as the trolley sees it: shown while a survivor rides
// out of the camp, in that survivor's look. The survivors' side makes the figure and dresses it
// (InjuredSitingController), so the world needs none of the survivors' headers.
#include "engine/core/Component.h"

namespace hl::game {

class Injured;

class TrolleySeat : public Component {
public:
    // The figure takes the look of the survivor who leaves.
    virtual void Init(const Injured& injured) = 0;
};

}  // namespace hl::game
