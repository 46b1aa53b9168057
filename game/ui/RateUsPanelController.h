#pragma once
// The rate-us dialog with its three answers. Nothing in the flow requests it; it answers requests
// of its type like any panel. The store page the positive answer opens is data (`marketLink` in
// the camp's UI prefab), so a store or package name changes without a build.
#include <string>

#include "engine/ui/Button.h"
#include "game/ui/SimplePanel.h"

namespace hl::game {

class PlayerStorage;

class RateUsPanelController : public SimplePanel {
public:
    RateUsPanelController() : SimplePanel(game::UIPanelType::RateUs) {}

    template <class V>
    void Fields(V& v) {
        SimplePanel::Fields(v);
        v("playerStorageSO", playerStorageSO);
        v("goodButton", goodButton);
        v("notGoodButton", notGoodButton);
        v("closeGoodButton", closeGoodButton);
        v("marketLink", marketLink);
    }

    void OnCreated() override;

    PlayerStorage* playerStorageSO = nullptr;
    Ref<Button> goodButton;
    Ref<Button> notGoodButton;
    Ref<Button> closeGoodButton;
    // Handed to the scene's UrlOpener on the positive answer; empty opens nothing (and says so).
    std::string marketLink;

private:
    void Answer(RateUsResult result);
    void OpenMarket();
};

}  // namespace hl::game
