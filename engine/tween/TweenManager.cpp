/*
 * Keeps a scene's tweens in one list and drives them frame by frame. The creating methods wrap a
 * transform or a getter and setter pair in a tween and pass it to Add, which shares ownership
 * between the list and the returned handle. Step makes three passes: advance the tweens and write
 * their values, run the callbacks of those that reached their end, then remove what no longer
 * plays. A tween killed between steps therefore stays listed until the next step's last pass.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/RecycledMemory.h"
#include "engine/core/Transform.h"
#include "engine/tween/RotationShake.h"
#include "engine/tween/ValueTween.h"

namespace hl {

TweenManager::TweenManager(Scene& scene) : scene_(scene) {
    scene_.AddSystem(FrameStage::Tweens, this);
    scene_.SetService<TweenManager>(this);
}

TweenManager::~TweenManager() {
    scene_.RemoveSystem(this);
    // Another manager may have taken over the service since construction; its registration must
    // survive this one's end.
    if (scene_.GetService<TweenManager>() == this) scene_.SetService<TweenManager>(nullptr);
    // Handles may outlive us; free what the tweens captured now rather than with the last handle.
    for (auto& tween : tweens_) tween->Release();
}

void TweenManager::SetCapacity(std::size_t tweens, std::size_t /*sequences*/) {
    tweens_.reserve(tweens);
    // A step adds a tween to due_ at most once, so the same capacity covers both lists.
    due_.reserve(tweens);
}

// Tweens come from the recycled pool (MakeRecycled): footsteps fade and shakes settle many times a
// minute, and each would otherwise be a heap allocation.
TweenHandle TweenManager::Add(std::shared_ptr<TweenCore> tween) {
    // Copy first, move second: the other way round the list would store a null pointer.
    tweens_.push_back(tween);
    return TweenHandle(std::move(tween));
}

void TweenManager::Step(const Time& time) {
    // An inner step would clear due_ and drop finished tweens while the outer step still holds raw
    // pointers to them.
    HL_ASSERT(!stepping_, "TweenManager::Step was called from inside a step");
    stepping_ = true;
    // Only the tweens that existed when the step began; callbacks may append more. Raw pointers
    // stay valid: nothing leaves tweens_ until DropFinished below.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore* tween = tweens_[i].get();
        if (tween->State() != TweenState::Playing) continue;
        // Advance does not look at the bindings itself, so a tween with a dead target has to be
        // stopped before its getter or setter can run.
        if (!tween->BindingsAlive()) {
            tween->Kill(false);
            continue;
        }
        double dt = tween->Unscaled() ? time.unscaledDeltaTime : time.deltaTime;
        if (tween->Advance(dt)) due_.push_back(tween);
    }
    // Callbacks after every tween has written this frame's value, so a callback sees the frame
    // as a whole. Index loop: a callback may complete another tween through Kill(true), which runs
    // that callback itself and never appends here.
    for (std::size_t i = 0; i < due_.size(); ++i)
        if (due_[i]->BindingsAlive()) due_[i]->RunCompletion();
    // Emptied before DropFinished, which may free the tweens these raw pointers name. The
    // callbacks must also have run by then, because Release discards them.
    due_.clear();
    DropFinished();
    stepping_ = false;
}

void TweenManager::DropFinished() {
    auto finished = [](const std::shared_ptr<TweenCore>& tween) {
        if (tween->State() == TweenState::Playing) return false;
        tween->Release();
        return true;
    };
    // remove_if keeps the order of what remains, so creation order holds: playing A, finished B,
    // playing C becomes A, C.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), finished), tweens_.end());
}

TweenHandle TweenManager::MoveTo(Transform& transform, const Vec3& worldEnd, float duration) {
    // The closures hold a bare pointer; the watched lifetime is what keeps them from being called
    // after the transform's object is gone.
    Transform* t = &transform;
    return Add(MakeRecycled<ValueTween<Vec3>>(
        t->GetLifetime().Watch(), [t] { return t->Position(); }, [t](const Vec3& p) { t->SetPosition(p); }, worldEnd,
        duration, kDefaultEase));
}

TweenHandle TweenManager::LocalMoveTo(Transform& transform, const Vec3& localEnd, float duration) {
    Transform* t = &transform;
    return Add(MakeRecycled<ValueTween<Vec3>>(
        t->GetLifetime().Watch(), [t] { return t->LocalPosition(); },
        [t](const Vec3& p) { t->SetLocalPosition(p); }, localEnd, duration, kDefaultEase));
}

TweenHandle TweenManager::RotateTo(Transform& transform, const Quat& worldEnd, float duration) {
    Transform* t = &transform;
    // The end rotation is made unit length up front because Mix returns its end value untouched at
    // progress 1.
    return Add(MakeRecycled<ValueTween<Quat>>(
        t->GetLifetime().Watch(), [t] { return t->Rotation(); }, [t](const Quat& q) { t->SetRotation(q); },
        glm::normalize(worldEnd), duration, kDefaultEase));
}

TweenHandle TweenManager::LocalRotateTo(Transform& transform, const Quat& localEnd, float duration) {
    Transform* t = &transform;
    return Add(MakeRecycled<ValueTween<Quat>>(
        t->GetLifetime().Watch(), [t] { return t->LocalRotation(); },
        [t](const Quat& q) { t->SetLocalRotation(q); }, glm::normalize(localEnd), duration, kDefaultEase));
}

TweenHandle TweenManager::ScaleTo(Transform& transform, const Vec3& localEnd, float duration) {
    Transform* t = &transform;
    return Add(MakeRecycled<ValueTween<Vec3>>(
        t->GetLifetime().Watch(), [t] { return t->LocalScale(); }, [t](const Vec3& s) { t->SetLocalScale(s); },
        localEnd, duration, kDefaultEase));
}

TweenHandle TweenManager::ShakeRotation(Transform& transform, float duration, const Vec3& strengthDegrees,
                                        float vibrato, float randomness, bool fadeOut, Random* random) {
    // The shake keeps no reference to the random source, so a caller's own Random need only live
    // through this call.
    return Add(MakeRecycled<RotationShake>(transform, duration, strengthDegrees, vibrato, randomness, fadeOut,
                                           random ? *random : scene_.random()));
}

TweenHandle TweenManager::ShakeRotation(Transform& transform, float duration, float strengthDegrees, float vibrato,
                                        float randomness, bool fadeOut, Random* random) {
    // One strength fills all three axes: 5 becomes (5, 5, 5).
    return ShakeRotation(transform, duration, Vec3(strengthDegrees), vibrato, randomness, fadeOut, random);
}

TweenHandle TweenManager::FloatTo(const Lifetime& target, std::function<float()> get,
                                  std::function<void(const float&)> set, float end, float duration) {
    // Only the target's lifetime is watched here. If the closures capture anything else that can
    // end sooner, the handle's LinkTo must cover it.
    return Add(MakeRecycled<ValueTween<float>>(target.Watch(), std::move(get), std::move(set), end, duration,
                                               kDefaultEase));
}

TweenHandle TweenManager::Vec3To(const Lifetime& target, std::function<Vec3()> get,
                                 std::function<void(const Vec3&)> set, const Vec3& end, float duration) {
    return Add(MakeRecycled<ValueTween<Vec3>>(target.Watch(), std::move(get), std::move(set), end, duration,
                                              kDefaultEase));
}

TweenHandle TweenManager::ColorTo(const Lifetime& target, std::function<Color()> get,
                                  std::function<void(const Color&)> set, const Color& end, float duration) {
    return Add(MakeRecycled<ValueTween<Color>>(target.Watch(), std::move(get), std::move(set), end, duration,
                                               kDefaultEase));
}

TweenHandle TweenManager::IntTo(const Lifetime& target, std::function<int()> get, std::function<void(const int&)> set,
                                int end, float duration) {
    return Add(MakeRecycled<ValueTween<int>>(target.Watch(), std::move(get), std::move(set), end, duration,
                                             kDefaultEase));
}

void TweenManager::KillTarget(const Lifetime& target, bool complete) {
    std::weak_ptr<const void> life = target.Watch();
    // Copies: a completion callback may start new tweens (which are not killed) or kill others.
    std::vector<std::shared_ptr<TweenCore>> bound;
    // A tween that has completed in the current step is no longer Playing, so calling this from a
    // callback does not cancel that tween's own pending callback.
    for (auto& tween : tweens_)
        if (tween->State() == TweenState::Playing && tween->Targets(life)) bound.push_back(tween);
    // Kill ignores a tween that an earlier callback in this loop has already stopped.
    for (auto& tween : bound) tween->Kill(complete);
}

std::size_t TweenManager::ActiveCount() const {
    // The list's size would count too many, since finished tweens wait there for removal: two
    // playing and one just killed give 2, not 3.
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tween) {
        return tween->State() == TweenState::Playing;
    }));
}

}  // namespace hl
