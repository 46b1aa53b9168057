#pragma once
// TweenHandle: the owner's grip on one tween. Options are set by chaining right after creation,
// before the tween's first step (it does not advance until the next Tweens step of the frame):
//
//   tweens.LocalMoveTo(body, {0, 0, 40}, 10.0f).SetEase(Ease::Linear).OnComplete([this] { Park(); });
//
// A handle may outlive its tween and its manager: it then answers not active, and every setter
// and Kill do nothing. An empty (default) handle answers Killed.
#include <memory>

#include "engine/core/InplaceFunction.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenCore.h"

namespace hl {

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    TweenHandle& SetEase(Ease ease);
    // Seconds on the tween's own clock before it reads its start value and begins to move.
    TweenHandle& SetDelay(float seconds);
    // Runs `count` (>= 1) times; completion comes after the last loop.
    TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    // Follows real frame time, ignoring the scene's time scale (a paused game still animates).
    TweenHandle& SetUnscaledTime(bool unscaled = true);
    // Runs once, in the step that writes the end value (or at once on Kill(true)). Never runs if
    // the tween is killed or its target (or a linked life) is gone. Kept in place, never on the
    // heap: the callback's captures must fit InplaceFunction's 64 bytes (a compile error says so).
    TweenHandle& OnComplete(InplaceFunction<void()> callback);
    // A second life the tween depends on, typically the component whose callback it carries: when
    // it ends the tween is dropped like one whose target is gone.
    TweenHandle& LinkTo(const Lifetime& life);

    // Stops the tween if it is still playing; with `complete` it jumps to its end value and runs
    // its callback now.
    void Kill(bool complete = false);
    bool IsActive() const { return core_ && core_->State() == TweenState::Playing; }
    TweenState State() const { return core_ ? core_->State() : TweenState::Killed; }

private:
    TweenCore* Live() const { return IsActive() ? core_.get() : nullptr; }
    std::shared_ptr<TweenCore> core_;
};

}  // namespace hl
