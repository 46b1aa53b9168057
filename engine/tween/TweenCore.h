#pragma once
// TweenCore: the timing shared by every kind of tween (delay, duration, easing, loops, which clock
// it follows, state, completion). Kinds derive from it and say how to read the start value and how
// to write the value at a given progress. Used by TweenManager and TweenHandle; game code holds a
// TweenHandle, never a TweenCore.
#include <memory>

#include "engine/core/InplaceFunction.h"
#include "engine/tween/Ease.h"

namespace hl {

enum class TweenState {
    Playing,    // waiting out its delay or running
    Completed,  // reached its end value (or was killed with completion); callback has run or is due
    Killed,     // stopped without completing, or dropped because its target is gone
};

enum class LoopType {
    Restart,  // every loop runs start -> end again
    Yoyo,     // loops alternate start -> end, end -> start
};

class TweenCore {
public:
    // `target` is the life the tween writes into; once it ends the tween is dropped unfinished.
    TweenCore(std::weak_ptr<const void> target, float duration, Ease ease);
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;
    virtual ~TweenCore() = default;

    TweenState State() const { return state_; }
    bool Unscaled() const { return unscaled_; }

    void SetEase(Ease ease) { ease_ = ease; }
    void SetDelay(float seconds) { delay_ = seconds > 0.0f ? seconds : 0.0f; }
    void SetLoops(int count, LoopType type);
    void SetUnscaled(bool unscaled) { unscaled_ = unscaled; }
    void SetOnComplete(InplaceFunction<void()> callback) { onComplete_ = std::move(callback); }
    void LinkTo(std::weak_ptr<const void> life);

    // True when `life` is the target this tween writes into.
    bool Targets(const std::weak_ptr<const void>& life) const {
        return !target_.owner_before(life) && !life.owner_before(target_);
    }
    // False once the target (or a linked life) has ended.
    bool BindingsAlive() const;

    // Moves the tween on by `seconds`. Answers true when it reached its end in this call: the end
    // value is written and the state is Completed; the caller then runs RunCompletion().
    bool Advance(double seconds);
    void RunCompletion();
    // Stops a playing tween. With `complete` the end value is written and the callback runs at
    // once (unless the target is gone, which only stops it).
    void Kill(bool complete);
    // Drops getters, setters and callback so whatever they captured is freed now, even while a
    // handle still holds this tween. A tween still playing becomes Killed.
    void Release();

protected:
    // Reads the start value; called once, when the delay is over.
    virtual void Begin() = 0;
    // Writes the value at eased progress p; p == 0 and p == 1 must give the start and end exactly.
    virtual void Apply(float p) = 0;
    virtual void ReleaseBindings() = 0;

private:
    void WriteEnd();

    std::weak_ptr<const void> target_;
    std::weak_ptr<const void> link_;
    bool linked_ = false;
    double elapsed_ = 0.0;  // double: sixty float frames must add up to a full second
    float delay_ = 0.0f;
    float duration_ = 0.0f;
    Ease ease_;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    bool begun_ = false;
    TweenState state_ = TweenState::Playing;
    InplaceFunction<void()> onComplete_;  // in place: a shake's settle would otherwise allocate
};

}  // namespace hl
