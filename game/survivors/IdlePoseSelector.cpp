/*
 * Counts time in the animator state and, when the drawn wait runs out, makes one weighted pick
 * that fires a pose trigger or none. Entering the state must come first, as it sets the wait that
 * updates test against. Waits and picks share the scene's random stream, so an extra draw shifts
 * later ones.
 */
#include "game/survivors/IdlePoseSelector.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace hl::game {

void IdlePoseSelector::OnStateEnter(Animator& animator) {
    timer = 0.0f;
    DrawWait(animator);
}

void IdlePoseSelector::DrawWait(Animator& animator) {
    // A maximum below the minimum collapses the range to the minimum.
    wait = animator.scene().random().Range(minPoseTime, std::max(minPoseTime, maxPoseTime));
}

int IdlePoseSelector::NeighbourSide(const Animator& animator) const {
    const Transform& self = animator.transform();
    const Transform* group = self.Parent();
    if (!group) return 0;
    const Vec3 here = self.Position();
    const Transform* nearest = nullptr;
    float best = talkReach;
    for (const Transform* other : group->Children()) {
        if (other == &self || !other->gameObject().ActiveInHierarchy()) continue;
        const float d = glm::distance(other->Position(), here);
        // Starting from talkReach makes this one test both the reach limit and the nearest search.
        if (d <= best) {
            best = d;
            nearest = other;
        }
    }
    if (!nearest) return 0;
    // Local space, so the side follows the figure's facing; dead ahead counts as right.
    return self.InverseTransformPoint(nearest->Position()).x >= 0.0f ? 1 : -1;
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
    // With weights 3, 1, 2, 1, a pick of 4.5 drops to 1.5, then 0.5, and lands on talk.
    if (pick < sit) {
        animator.SetTrigger(sitKey);
    } else if ((pick -= sit) < stretch) {
        animator.SetTrigger(stretchKey);
    } else if ((pick -= stretch) < talk) {
        int side = NeighbourSide(animator);
        // What is left of the pick lies within 0..talk, so its halves choose the side without
        // another draw.
        if (side == 0) side = pick < talk * 0.5f ? -1 : 1;
        animator.SetTrigger(side > 0 ? talkRightKey : talkLeftKey);
    }
    // Otherwise it warms its hands a while longer.
}

}  // namespace hl::game
