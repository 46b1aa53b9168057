#pragma once
// InjuredStorage: the survivor look catalogue (data/catalogues/survivor_looks.json). Per survivor
// type: the material of the coat (the figure's tinted parts), for the walking survivors and for
// the seated figure on the trolley; and, for the walking ones, the hat worn on the head (a mesh
// name; empty for none) and the build (the figure's scale: broad, slight, tall), so the five
// read apart at a glance and not by colour alone. Also the frost a newcomer wears until the player
// takes it in: then its own look comes through with a pop of the body (up by `takeInPopScale` and
// back over `takeInPopSeconds`).
#include <string>
#include <vector>

#include "engine/core/Math.h"

#include "engine/assets/DataAsset.h"
#include "engine/render/Material.h"
#include "game/core/Types.h"

namespace hl::game {

struct InjuredUnit {
    InjuredType ConcreteInjuredType = InjuredType::Alpha;
    Material* UnitMaterial = nullptr;
    std::string UnitHat;      // mesh of the hat; empty: bare-headed
    Vec3 UnitBuild{1, 1, 1};  // scale of the figure across, up and front to back

    template <class V>
    void Fields(V& v) {
        v("ConcreteInjuredType", ConcreteInjuredType);
        v("UnitMaterial", UnitMaterial);
        v("UnitHat", UnitHat);
        v("UnitBuild", UnitBuild);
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

    // The first entry of the type; null when the catalogue has none.
    const InjuredUnit* GetConcreteUnit(InjuredType type) const {
        for (const InjuredUnit& unit : injuredUnits)
            if (unit.ConcreteInjuredType == type) return &unit;
        return nullptr;
    }
    // The material of the first entry of the type; null when the catalogue has none.
    Material* GetConcreteMaterial(InjuredType type) const {
        const InjuredUnit* unit = GetConcreteUnit(type);
        return unit ? unit->UnitMaterial : nullptr;
    }
};

}  // namespace hl::game
