#pragma once
// The rate-us dialog with its three answers. Nothing in the flow requests it; it answers requests
// of its type like any panel.
#include "engine/ui/Button.h"
#include "game/ui/SimplePanel.h"

namespace hl::game {

class PlayerStorage;

class RateUsPanelController : public SimplePanel {
public:
    // The market page the positive answer opens.
    static constexpr const char* kMarketLink = "market://details?id=brumavale";

    RateUsPanelController() : SimplePanel(game::UIPanelType::RateUs) {}

    template <class V>
    void Fields(V& v) {
        SimplePanel::Fields(v);
        v("playerStorageSO", playerStorageSO);
        v("goodButton", goodButton);
        v("notGoodButton", notGoodButton);
        v("closeGoodButton", closeGoodButton);
    }

    void OnCreated() override;

    PlayerStorage* playerStorageSO = nullptr;
    Ref<Button> goodButton;
    Ref<Button> notGoodButton;
    Ref<Button> closeGoodButton;

private:
    void Answer(RateUsResult result);
};

}  // namespace hl::game
