#pragma once
// AnimationSystem: steps every enabled Animator of one scene once per frame, in the Animation
// stage, by the frame's (scaled) delta time. It is also the scene's service through which
// animators find it: an animator registers itself when enabled and leaves when disabled or
// destroyed, so disabled animators cost nothing.
//
//     Scene scene;
//     StateBehaviourRegistry kinds;             // optional; needed by controllers with behaviours
//     kinds.Add<MyBehaviour>("MyBehaviour");
//     AnimationSystem animation(scene, &kinds);  // before or after the animators, either works
//
// Ownership: the system does not own the animators, the scene or the registry; the registry must
// outlive the system, and the system must go before its scene (declare it after the scene).
// Animators enabled during a step are first stepped in the next frame. In a scene nobody sees,
// an animator waiting in a state whose clip time only the pose reads is passed by until something
// could move it on.
#include <cstddef>
#include <vector>

#include "engine/core/Scene.h"

namespace hl {

class Animator;
class StateBehaviourRegistry;

class AnimationSystem final : public FrameSystem {
public:
    explicit AnimationSystem(Scene& scene, const StateBehaviourRegistry* kinds = nullptr);
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;
    ~AnimationSystem() override;

    void Step(const Time& time) override;

    const StateBehaviourRegistry* Kinds() const { return kinds_; }
    // Animators currently stepped each frame.
    std::size_t AnimatorCount() const { return animators_.size() - holes_; }

private:
    friend class Animator;
    void Register(Animator* animator);
    void Unregister(Animator* animator);
    void Compact();

    Scene& scene_;
    const StateBehaviourRegistry* kinds_;
    std::vector<Animator*> animators_;  // registration order; null where one left mid-step
    // Beside each animator: it rests, its step would change nothing until a trigger, a float or its
    // controller changes (Animator::Rest), so the walk passes it by.
    std::vector<char> resting_;
    std::size_t holes_ = 0;
};

}  // namespace hl
