#pragma once
// The opening ride answers a tap: a tap anywhere on the intro panel ends the ride at once (the
// wreck where it comes to rest, TrainController::SkipPromoAction), so a new player who does not
// want to watch is in the camp, with the tutorial's first marker, half a second later. The button
// is the panel's full-screen backdrop; the hint says so. The panel's words go with the tap
// (`hideOnSkip`), so the half second before the camp shows is not spent under "The train is coming".
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace hl::game {

class IntroSkip : public Component {
public:
    template <class V>
    void Fields(V& v) {
        v("skipButton", skipButton);
        v("hideOnSkip", hideOnSkip);
    }

    Ref<Button> skipButton;
    Ref<GameObject> hideOnSkip;

    void OnCreated() override;

private:
    void Skip();
};

}  // namespace hl::game
