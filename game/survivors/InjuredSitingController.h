#pragma once
// InjuredSitingController: the seated survivor figure on the trolley, dressed as the survivor who
// leaves the camp.
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "game/world/TrolleySeat.h"

namespace hl::game {

class Injured;
class InjuredStorage;

class InjuredSitingController : public TrolleySeat {
public:
    InjuredStorage* injuredStorageSO = nullptr;
    Ref<Renderer> injuredRenderer;

    template <class V>
    void Fields(V& v) {
        v("injuredStorageSO", injuredStorageSO);
        v("injuredRenderer", injuredRenderer);
    }

    // The figure takes the look of the survivor's type. A type the catalogue lacks leaves the
    // figure as it is.
    void Init(const Injured& injured) override;
};

}  // namespace hl::game
