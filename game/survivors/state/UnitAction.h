#pragma once
// UnitAction / UnitDecision: the two kinds of step a survivor's state is made of. They hold no
// data of their own: each concrete kind forwards to exactly one operation of the survivor
// controller, so every survivor shares the same instances and all per-survivor memory lives in
// the controller. Instances are read-only once loaded and may be used by any number of
// survivors in turn (main thread only).
#include "engine/assets/DataAsset.h"

namespace hl::game {

class InjuredController;

class UnitAction : public hl::DataAsset {
public:
    virtual void Act(InjuredController& controller) const = 0;
};

class UnitDecision : public hl::DataAsset {
public:
    virtual bool Decide(InjuredController& controller) const = 0;
};

}  // namespace hl::game
