/*
 * Adds up frame time and, at each full interval, makes one draw for a turn.
 */
#include "game/survivors/RandomAnimationSelector.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"

namespace hl::game {

void RandomAnimationSelector::OnStateUpdate(Animator& animator, float deltaTime) {
    timer += deltaTime;
    if (timer < turnTime) return;
    // Any overshoot is dropped: 5.3 against 5.0 restarts from 0.
    timer = 0.0f;
    Random& random = animator.scene().random();
    if (random.Range(0.0f, 1.0f) < turnProbability)
        animator.SetTrigger(random.Range(0, 2) == 1 ? turnRightKey : turnLeftKey);
}

}  // namespace hl::game
