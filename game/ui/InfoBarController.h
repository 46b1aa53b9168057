#pragma once
// The info bar at the top of the screen with the settings window and the coin animations.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace hl::game {

class InfoBarController : public Component {
public:
    static inline Event<> ShowMoneyAnimationAction;
    static inline Event<Vec3, int> ShowMoneyAtPositionAction;
    static inline Event<> FillUserInfoPanelAction;
};

}  // namespace hl::game
