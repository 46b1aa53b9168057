/*
 * Dresses the figure with the material the catalogue holds for the survivor's type, changing
 * nothing when the renderer, catalogue or material is missing.
 */
#include "game/survivors/InjuredSitingController.h"

#include "game/player/Injured.h"
#include "game/survivors/InjuredStorage.h"

namespace hl::game {

void InjuredSitingController::Init(const Injured& injured) {
    Renderer* renderer = injuredRenderer.Get();
    if (!renderer || !injuredStorageSO) return;
    if (Material* material = injuredStorageSO->GetConcreteMaterial(injured.GetInjuredType()))
        renderer->SetSharedMaterial(material);
}

}  // namespace hl::game
