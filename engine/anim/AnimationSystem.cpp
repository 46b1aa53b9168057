#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace hl {

AnimationSystem::AnimationSystem(Scene& scene, const StateBehaviourRegistry* kinds) : scene_(scene), kinds_(kinds) {
    scene_.SetService<AnimationSystem>(this);
    scene_.AddSystem(FrameStage::Animation, this);
    // Animators enabled before the system existed found no service; take them in now.
    for (Animator* animator : scene_.FindAll<Animator>())
        if (animator->WasCreated() && animator->IsActiveAndEnabled()) Register(animator);
}

AnimationSystem::~AnimationSystem() {
    for (Animator* animator : animators_)
        if (animator) animator->system_ = nullptr;
    scene_.RemoveSystem(this);
    if (scene_.GetService<AnimationSystem>() == this) scene_.SetService<AnimationSystem>(nullptr);
}

void AnimationSystem::Register(Animator* animator) {
    if (animator->system_ == this) return;
    if (animator->system_) animator->system_->Unregister(animator);
    animator->system_ = this;
    animator->systemSlot_ = animators_.size();
    animator->resting_ = false;
    animators_.push_back(animator);
    resting_.push_back(0);
}

void AnimationSystem::Unregister(Animator* animator) {
    if (animator->system_ != this) return;
    animators_[animator->systemSlot_] = nullptr;
    resting_[animator->systemSlot_] = 0;
    animator->system_ = nullptr;
    animator->resting_ = false;
    ++holes_;  // closed at the end of the next step, so mass destruction stays linear
}

void AnimationSystem::Step(const Time& time) {
    // Indexing (not iterators): handlers may enable animators, which appends, or destroy them,
    // which leaves a hole.
    const std::size_t count = animators_.size();
    const bool drawn = scene_.Drawn();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* animator = animators_[i];
        if (!animator) continue;
        // A controller swapped by hand is taken up at the step, as for any animator.
        if (resting_[i] && !drawn && animator->controller == animator->bound_) continue;
        animator->Wake();
        animator->Advance(time.deltaTime);
    }
    Compact();
}

void AnimationSystem::Compact() {
    if (holes_ == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        if (!animators_[i]) continue;
        animators_[kept] = animators_[i];
        resting_[kept] = resting_[i];
        animators_[kept]->systemSlot_ = kept;
        ++kept;
    }
    animators_.resize(kept);
    resting_.resize(kept);
    holes_ = 0;
}

}  // namespace hl
