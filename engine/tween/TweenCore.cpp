#include "engine/tween/TweenCore.h"

#include <cmath>

#include "engine/core/Assert.h"

namespace hl {
namespace {
// Frame times arrive as floats; 1/50 s for instance is stored a hair short, so fifty of them fall
// just below one second. Anything this close to the end counts as the end.
constexpr double kTimeSlack = 1e-6;
}  // namespace

TweenCore::TweenCore(std::weak_ptr<const void> target, float duration, Ease ease)
    : target_(std::move(target)), duration_(duration > 0.0f ? duration : 0.0f), ease_(ease) {}

void TweenCore::SetLoops(int count, LoopType type) {
    HL_ASSERT(count >= 1, "a tween's loop count must be at least 1");
    loops_ = count >= 1 ? count : 1;
    loopType_ = type;
}

void TweenCore::LinkTo(std::weak_ptr<const void> life) {
    link_ = std::move(life);
    linked_ = true;
}

bool TweenCore::BindingsAlive() const { return !target_.expired() && (!linked_ || !link_.expired()); }

bool TweenCore::Advance(double seconds) {
    if (state_ != TweenState::Playing) return false;
    elapsed_ += seconds;
    if (elapsed_ + kTimeSlack < delay_) return false;
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    double local = elapsed_ > delay_ ? elapsed_ - delay_ : 0.0;
    double total = static_cast<double>(duration_) * loops_;
    if (local + kTimeSlack >= total) {
        WriteEnd();
        state_ = TweenState::Completed;
        return true;
    }
    double cycles = local / duration_;
    double loop = std::floor(cycles);
    auto fraction = static_cast<float>(cycles - loop);
    bool backwards = loopType_ == LoopType::Yoyo && static_cast<long long>(loop) % 2 == 1;
    Apply(Evaluate(ease_, backwards ? 1.0f - fraction : fraction));
    return false;
}

void TweenCore::WriteEnd() {
    // A yoyo with an even number of loops comes home to where it started.
    bool home = loopType_ == LoopType::Yoyo && loops_ % 2 == 0;
    Apply(home ? 0.0f : 1.0f);
}

void TweenCore::RunCompletion() {
    // Moved out first: the callback may kill or create tweens, and must run only once.
    InplaceFunction<void()> callback = std::move(onComplete_);
    if (callback) callback();
}

void TweenCore::Kill(bool complete) {
    if (state_ != TweenState::Playing) return;
    if (!complete || !BindingsAlive()) {
        state_ = TweenState::Killed;
        return;
    }
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    WriteEnd();
    state_ = TweenState::Completed;
    RunCompletion();
}

void TweenCore::Release() {
    if (state_ == TweenState::Playing) state_ = TweenState::Killed;  // nothing left to run it with
    onComplete_ = nullptr;
    ReleaseBindings();
}

}  // namespace hl
