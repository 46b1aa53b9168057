#pragma once
// What the survivor's animation driver hands back to the survivor controller: the stroke of a
// work animation and the end of a work cycle. The controller derives from this instead of from
// Component directly, so the driver can hold a typed reference to it without depending on the
// controller's whole definition.
#include "engine/core/Component.h"

namespace hl::game {

class InjuredWorkReceiver : public Component {
public:
    // At the stroke moment of every work clip: move resources, add a construction point.
    virtual void Raise() = 0;
    // At the end of every work cycle: go on or stop.
    virtual void FinishOperation() = 0;
};

}  // namespace hl::game
