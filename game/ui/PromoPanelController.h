#pragma once
// The loading panel: biome-coloured background, the version label, and a bar that fills over
// `fillingTime` seconds and then loads the player.
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/SimplePanel.h"

namespace hl::game {

class PlayerStorage;
class BiomeStorage;

class PromoPanelController : public SimplePanel {
public:
    PromoPanelController() : SimplePanel(game::UIPanelType::Promo) {}

    template <class V>
    void Fields(V& v) {
        SimplePanel::Fields(v);
        v("playerStorageSO", playerStorageSO);
        v("biomeStorageSO", biomeStorageSO);
        v("loadingSlider", loadingSlider);
        v("fillingTime", fillingTime);
        v("background", background);
        v("buildVersionText", buildVersionText);
        v("builVersionPrefixString", builVersionPrefixString);
    }

    void Show() override;

    PlayerStorage* playerStorageSO = nullptr;
    BiomeStorage* biomeStorageSO = nullptr;
    Ref<Slider> loadingSlider;
    float fillingTime = 1.0f;
    Ref<Image> background;
    Ref<Text> buildVersionText;
    std::string builVersionPrefixString = "ver.";
};

}  // namespace hl::game
