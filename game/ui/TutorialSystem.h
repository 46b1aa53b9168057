#pragma once
// The tutorial points the player at the next technology to obtain.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace hl::game {

class TutorialSystem : public Component {
public:
    static inline Event<> ShowBuildingButtonTutorial;
    static inline Event<> ShowSkillButtonTutorial;
    static inline Event<Vec3> ShowPrevPointInfo;
};

}  // namespace hl::game
