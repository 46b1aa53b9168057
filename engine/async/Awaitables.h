#pragma once
// What a Routine may wait for. Every wait takes an optional cancellation token; when the token is
// cancelled the routine ends quietly (state Cancelled, frame freed, no exception) instead of
// resuming: at once if it is already cancelled when the wait begins, otherwise at the scheduler's
// next step. Code after such a wait never runs.
//
// Times are the scene's scaled time (time scale 0 holds them). All resumptions happen inside the
// RoutineScheduler's Step; see RoutineScheduler.h for the order within a step.
//
//   co_await Delay(500, token);          milliseconds; <= 0 continues at once, inside the caller
//   co_await WaitSeconds(1.5f, token);   seconds; always waits for at least the next frame
//   co_await NextFrame(token);           the next frame's routines step, never the current one
//   co_await WaitUntil([&] { return ready; }, token);
//                                        tested when the wait begins (true: continue at once),
//                                        then once per routines step from the next frame on
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/async/Cancellation.h"
#include "engine/async/Routine.h"

namespace hl {

class TimedWait : public detail::RoutineAwaitable {
public:
    // `atLeastOneFrame`: a length of zero or less still waits for the next step.
    TimedWait(double seconds, bool atLeastOneFrame, CancellationToken token)
        : seconds_(seconds), atLeastOneFrame_(atLeastOneFrame), token_(std::move(token)) {}

    bool await_ready() const noexcept { return !atLeastOneFrame_ && seconds_ <= 0.0 && !token_.IsCancelled(); }
    void await_suspend(detail::RoutineHandle h) const {
        detail::Suspend(h, {detail::WaitRequest::Kind::Timed, seconds_ > 0.0 ? seconds_ : 0.0, nullptr, &token_});
    }
    void await_resume() const noexcept {}

private:
    double seconds_;
    bool atLeastOneFrame_;
    CancellationToken token_;
};

class ConditionWait : public detail::RoutineAwaitable {
public:
    ConditionWait(std::function<bool()> predicate, CancellationToken token)
        : predicate_(std::move(predicate)), token_(std::move(token)) {}

    // A throwing condition ends the routine as Failed, here or in a later step.
    bool await_ready() const { return !token_.IsCancelled() && predicate_(); }
    void await_suspend(detail::RoutineHandle h) const {
        detail::Suspend(h, {detail::WaitRequest::Kind::Until, 0.0, &predicate_, &token_});
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()> predicate_;
    CancellationToken token_;
};

// Waits `milliseconds` of scaled time. Zero or negative is ready at once: the routine continues
// synchronously, so a routine whose waits are all zero runs to its end inside the starting call.
inline TimedWait Delay(std::int64_t milliseconds, CancellationToken token = {}) {
    return TimedWait(static_cast<double>(milliseconds) / 1000.0, false, std::move(token));
}

// Waits `seconds` of scaled time, but never less than up to the next frame's step: a zero wait
// puts off the rest of the routine to a later frame.
inline TimedWait WaitSeconds(double seconds, CancellationToken token = {}) {
    return TimedWait(seconds, true, std::move(token));
}

inline TimedWait NextFrame(CancellationToken token = {}) { return TimedWait(0.0, true, std::move(token)); }

inline ConditionWait WaitUntil(std::function<bool()> predicate, CancellationToken token = {}) {
    return ConditionWait(std::move(predicate), std::move(token));
}

}  // namespace hl
