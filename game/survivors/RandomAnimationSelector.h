#pragma once
// RandomAnimationSelector: an animator-state behaviour (kind "RandomAnimationSelector") that
// makes an idle figure turn left or right now and then. Every `turnTime` seconds spent in the
// state it fires "TurnLeft" or "TurnRight" with probability `turnProbability`, the side drawn
// evenly. Random numbers come from the animator's scene, so seeded runs repeat.
#include "engine/anim/AnimatorParameterId.h"
#include "engine/anim/StateBehaviour.h"

namespace hl::game {

class RandomAnimationSelector : public StateBehaviour {
public:
    float turnProbability = 0.2f;
    float turnTime = 5.0f;  // seconds

    template <class V>
    void Fields(V& v) {
        v("turnProbability", turnProbability);
        v("turnTime", turnTime);
    }

    void OnStateUpdate(Animator& animator, float deltaTime) override;

    float Timer() const { return timer; }

private:
    static constexpr int turnLeftKey = AnimatorParameterId("TurnLeft");
    static constexpr int turnRightKey = AnimatorParameterId("TurnRight");
    float timer = 0.0f;  // seconds since the last draw
};

}  // namespace hl::game
