#pragma once
// InjuredStorage: the survivor look catalogue (data/catalogues/survivor_looks.json). One material
// per survivor type, for the walking survivors and for the seated figure on the trolley, and the
// frost a newcomer wears until the player takes it in: then its own look comes through with a pop
// of the body (up by `takeInPopScale` and back over `takeInPopSeconds`).
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/render/Material.h"
#include "game/core/Types.h"

namespace hl::game {

struct InjuredUnit {
    InjuredType ConcreteInjuredType = InjuredType::Alpha;
    Material* UnitMaterial = nullptr;

    template <class V>
    void Fields(V& v) {
        v("ConcreteInjuredType", ConcreteInjuredType);
        v("UnitMaterial", UnitMaterial);
    }
};

class InjuredStorage : public DataAsset {
public:
    std::vector<InjuredUnit> injuredUnits;
    Material* frozenMaterial = nullptr;  // unset: a newcomer wears its own look from the start
    float takeInPopScale = 1.3f;
    float takeInPopSeconds = 0.3f;

    template <class V>
    void Fields(V& v) {
        v("injuredUnits", injuredUnits);
        v("frozenMaterial", frozenMaterial);
        v("takeInPopScale", takeInPopScale);
        v("takeInPopSeconds", takeInPopSeconds);
    }

    // The material of the first entry of the type; null when the catalogue has none.
    Material* GetConcreteMaterial(InjuredType type) const {
        for (const InjuredUnit& unit : injuredUnits)
            if (unit.ConcreteInjuredType == type) return unit.UnitMaterial;
        return nullptr;
    }
};

}  // namespace hl::game
