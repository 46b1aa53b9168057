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
    animators_.push_back(animator);
}

void AnimationSystem::Unregister(Animator* animator) {
    if (animator->system_ != this) return;
    animators_[animator->systemSlot_] = nullptr;
    animator->system_ = nullptr;
    ++holes_;  // closed at the end of the next step, so mass destruction stays linear
}

void AnimationSystem::Step(const Time& time) {
    // Indexing (not iterators): handlers may enable animators, which appends, or destroy them,
    // which leaves a hole.
    const std::size_t count = animators_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Animator* animator = animators_[i]) animator->Advance(time.deltaTime);
    Compact();
}

void AnimationSystem::Compact() {
    if (holes_ == 0) return;
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
    for (std::size_t i = 0; i < animators_.size(); ++i) animators_[i]->systemSlot_ = i;
    holes_ = 0;
}

}  // namespace hl
