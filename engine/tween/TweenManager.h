#pragma once
// TweenManager: runs every tween of a scene. It registers itself as the scene's Tweens frame
// system and as its TweenManager service when constructed, and removes both when destroyed, so
// construct it after its scene and destroy it first.
//
// Timing, once per Tweens step of a frame:
//   - every playing tween advances by the frame's delta (scaled, or unscaled when asked), in the
//     order the tweens were created; the later-created of two tweens on one property therefore
//     writes last and wins that frame, while both keep running;
//   - a tween reads its start value when its delay is over, i.e. in its first step for no delay,
//     after the earlier-created tweens of that step have written (so "set to 0 at once, then
//     tween to 0.6" started in one go really runs from 0);
//   - when its elapsed time reaches its duration it writes the end value exactly; its completion
//     callback runs in the same step, after every tween has advanced, in creation order;
//   - a zero-duration tween completes at the next step, never at creation;
//   - tweens created during a step (in a callback, say) first advance in the next step;
//   - a tween whose target's Lifetime has ended is dropped unfinished and silently: its setter and
//     callback are never called again.
//
// Durations and delays are seconds. Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenHandle.h"

namespace hl {

class Transform;

class TweenManager final : public FrameSystem {
public:
    explicit TweenManager(Scene& scene);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager() override;

    // Reserves room for this many tweens running at once; more still work (it is not a limit).
    // There is no separate sequence type: chained animations are tweens started from completion
    // callbacks, so `sequences` reserves nothing and is taken only so start-up can state it.
    void SetCapacity(std::size_t tweens, std::size_t sequences);

    void Step(const Time& time) override;

    // Transform tweens. The tween is bound to the transform's object: destroying it drops the tween.
    TweenHandle MoveTo(Transform& transform, const Vec3& worldEnd, float duration);
    TweenHandle LocalMoveTo(Transform& transform, const Vec3& localEnd, float duration);
    // Shortest way round, by spherical interpolation. Euler targets: QuatFromEuler(degrees).
    TweenHandle RotateTo(Transform& transform, const Quat& worldEnd, float duration);
    TweenHandle LocalRotateTo(Transform& transform, const Quat& localEnd, float duration);
    TweenHandle ScaleTo(Transform& transform, const Vec3& localEnd, float duration);

    // Shakes the local rotation and ends where it began (see RotationShake.h for the parameters).
    // Easing is linear unless set. The path is drawn from `random`, or the scene's source if null.
    TweenHandle ShakeRotation(Transform& transform, float duration, const Vec3& strengthDegrees, float vibrato,
                              float randomness, bool fadeOut = true, Random* random = nullptr);
    TweenHandle ShakeRotation(Transform& transform, float duration, float strengthDegrees, float vibrato,
                              float randomness, bool fadeOut = true, Random* random = nullptr);

    // Generic tweens of a property of `target` (a component, an object, any Lifetime holder),
    // read through `get` when the tween begins and written through `set` every step. Wrappers in
    // other folders (image fill, slider value, material colour, camera size) build on these.
    TweenHandle FloatTo(const Lifetime& target, std::function<float()> get, std::function<void(const float&)> set,
                        float end, float duration);
    TweenHandle Vec3To(const Lifetime& target, std::function<Vec3()> get, std::function<void(const Vec3&)> set,
                       const Vec3& end, float duration);
    TweenHandle ColorTo(const Lifetime& target, std::function<Color()> get, std::function<void(const Color&)> set,
                        const Color& end, float duration);
    // Whole-number counter (a label counting 0..100): rounded to the nearest integer each step.
    TweenHandle IntTo(const Lifetime& target, std::function<int()> get, std::function<void(const int&)> set, int end,
                      float duration);

    // Kills every playing tween bound to `target` (for a transform: its object's Lifetime), in
    // creation order; with `complete` each jumps to its end and runs its callback.
    void KillTarget(const Lifetime& target, bool complete = false);

    // Tweens still playing (waiting out a delay counts).
    std::size_t ActiveCount() const;

private:
    TweenHandle Add(std::shared_ptr<TweenCore> tween);
    void DropFinished();

    Scene& scene_;
    std::vector<std::shared_ptr<TweenCore>> tweens_;  // creation order
    std::vector<TweenCore*> due_;                     // completed in the current step, creation order
    bool stepping_ = false;
};

}  // namespace hl
