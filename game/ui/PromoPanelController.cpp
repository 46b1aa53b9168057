#include "game/ui/PromoPanelController.h"

#include "engine/core/Scene.h"
#include "engine/platform/AppInfo.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameSettings.h"
#include "game/player/PlayerStorage.h"
#include "game/world/BiomeStorage.h"

namespace hl::game {

void PromoPanelController::Show() {
    if (biomeStorageSO && background)
        if (const Biome* biome = biomeStorageSO->GetConcreteBiome(GameSettings::WorldBiome))
            background->color = biome->PromoScreenColor;
    if (buildVersionText) {
        auto* app = scene().GetService<AppInfo>();
        buildVersionText->text = builVersionPrefixString + (app ? app->Version() : std::string());
    }
    if (panelContainer) panelContainer->SetActive(true);
    if (!loadingSlider) return;
    loadingSlider->SetValue(0.0f);
    auto* tweens = scene().GetService<TweenManager>();
    PlayerStorage* storage = playerStorageSO;
    if (!tweens) {  // nothing animates: load at once rather than never
        loadingSlider->SetValue(1.0f);
        if (storage) storage->LoadPlayer();
        return;
    }
    // Hiding the panel does not stop the fill: the player still loads when it completes.
    SliderValueTo(*tweens, *loadingSlider, 1.0f, fillingTime).OnComplete([storage] {
        if (storage) storage->LoadPlayer();
    });
}

}  // namespace hl::game
