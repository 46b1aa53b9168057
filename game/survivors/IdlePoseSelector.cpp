#include "game/survivors/IdlePoseSelector.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"

namespace hl::game {

void IdlePoseSelector::OnStateEnter(Animator& animator) {
    timer = 0.0f;
    DrawWait(animator);
}

void IdlePoseSelector::DrawWait(Animator& animator) {
    wait = animator.scene().random().Range(minPoseTime, std::max(minPoseTime, maxPoseTime));
}

void IdlePoseSelector::OnStateUpdate(Animator& animator, float deltaTime) {
    timer += deltaTime;
    if (timer < wait) return;
    timer = 0.0f;
    DrawWait(animator);
    const float sit = std::max(sitWeight, 0.0f), stretch = std::max(stretchWeight, 0.0f);
    const float talk = std::max(talkWeight, 0.0f), warm = std::max(warmWeight, 0.0f);
    const float total = sit + stretch + talk + warm;
    if (total <= 0.0f) return;
    Random& random = animator.scene().random();
    float pick = random.Range(0.0f, total);
    if (pick < sit) {
        animator.SetTrigger(sitKey);
    } else if ((pick -= sit) < stretch) {
        animator.SetTrigger(stretchKey);
    } else if ((pick -= stretch) < talk) {
        animator.SetTrigger(pick < talk * 0.5f ? talkLeftKey : talkRightKey);
    }
    // Otherwise it warms its hands a while longer.
}

}  // namespace hl::game
