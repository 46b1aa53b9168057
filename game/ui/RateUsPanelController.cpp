/*
 * Wires three buttons to one handler, each with its own result. The handler gives the result to
 * the player storage, requests the click sound, opens the store link for the positive answer only,
 * and hides the panel last.
 */
#include "game/ui/RateUsPanelController.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/UrlOpener.h"
#include "game/audio/SoundManager.h"
#include "game/player/PlayerStorage.h"

namespace hl::game {

void RateUsPanelController::OnCreated() {
    Init();
    auto prepare = [this](Ref<Button>& button, RateUsResult result) {
        if (!button) return;
        // Clearing first leaves this listener as the only one, so a press gives one Answer even if
        // OnCreated runs again.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, result] { Answer(result); });
    };
    prepare(goodButton, RateUsResult::Rate);
    prepare(notGoodButton, RateUsResult::NoRate);
    prepare(closeGoodButton, RateUsResult::Closed);
}

void RateUsPanelController::Answer(RateUsResult result) {
    if (playerStorageSO) playerStorageSO->TryRateUS(result);
    SoundManager::RequestOnce(SoundType::ButtonClick);
    if (result == RateUsResult::Rate) OpenMarket();
    Hide();
}

void RateUsPanelController::OpenMarket() {
    if (marketLink.empty()) {
        log::Warn("ui", "the rate-us panel has no marketLink in its data; there is no store page to open");
        return;
    }
    if (auto* opener = scene().GetService<UrlOpener>()) opener->Open(marketLink);
}

}  // namespace hl::game
