/*
 * Forwards each chained option to the shared tween core while that tween is still playing and
 * otherwise drops the call, returning the same handle either way so that a chain needs no test.
 */
#include "engine/tween/TweenHandle.h"

namespace hl {

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (TweenCore* core = Live()) core->SetEase(ease);
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (TweenCore* core = Live()) core->SetDelay(seconds);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    if (TweenCore* core = Live()) core->SetLoops(count, type);
    return *this;
}

TweenHandle& TweenHandle::SetUnscaledTime(bool unscaled) {
    if (TweenCore* core = Live()) core->SetUnscaled(unscaled);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(InplaceFunction<void()> callback) {
    // On a tween that is no longer playing, the callback is destroyed unrun along with the
    // parameter.
    if (TweenCore* core = Live()) core->SetOnComplete(std::move(callback));
    return *this;
}

TweenHandle& TweenHandle::LinkTo(const Lifetime& life) {
    if (TweenCore* core = Live()) core->LinkTo(life.Watch());
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (TweenCore* core = Live()) core->Kill(complete);
}

}  // namespace hl
