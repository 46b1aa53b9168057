/*
 * Wires the skip button to one handler that clicks, buzzes, hides the given object if set, and
 * raises the ride's skip event when something subscribes.
 */
#include "game/ui/IntroSkip.h"

#include "game/ui/ButtonFeedback.h"
#include "game/world/TrainController.h"

namespace hl::game {

void IntroSkip::OnCreated() {
    if (!skipButton) return;
    skipButton->onClick.RemoveAllListeners();
    skipButton->onClick.AddListener([this] { Skip(); });
}

void IntroSkip::Skip() {
    ClickSound();
    ButtonBuzz();
    if (hideOnSkip) hideOnSkip->SetActive(false);
    if (TrainController::SkipPromoAction.HasSubscribers()) TrainController::SkipPromoAction.Raise();
}

}  // namespace hl::game
