#pragma once
// Routine: game logic that waits (delays, frame yields, conditions), written as a C++20 coroutine.
//
//   Routine WorldController::PrepareWorld() {
//       ...place survivors...
//       co_await Delay(500, cancellation.Token());
//       LevelReadyAction.Raise();
//   }
//   prepare = PrepareWorld();   // `prepare` is a Routine member of the component
//
// Starting: calling the coroutine function starts it. It runs synchronously, inside that call,
// until its first real suspension (a wait that is not ready at once) or its end; a zero delay
// therefore continues without leaving the call.
//
// Ownership: the Routine object returned by the call owns the coroutine frame. Keep it in the
// component that started it (a member, or a RoutineSet member). Destroying or reassigning that
// Routine, or calling Stop(), destroys the frame: the routine never resumes, its locals are
// destroyed, and it cannot touch its component after the component is gone. A Routine dropped on
// the floor stops at its first suspension, which is why the type is [[nodiscard]].
//
// Which scheduler resumes it (decided when the routine is created, first match wins):
//   1. an argument of the coroutine of type RoutineScheduler& or RoutineScheduler*;
//   2. an argument of type Scene&, or a Component (for member coroutines the component itself is
//      the first argument): that scene's `GetService<RoutineScheduler>()`;
//   3. the scheduler of the routine whose body is executing right now (a routine started from
//      inside another routine, or a helper coroutine awaited as a child).
// There is no process-wide scheduler, so several scenes (each with its own scheduler) can live in
// one process. A routine with no scheduler that has to suspend logs one line and ends Failed.
//
// Awaiting: only the awaitables of Awaitables.h and another Routine may be awaited. Awaiting a
// Routine (`co_await Child(...)`, an rvalue) makes the parent wait until the child ends; the parent
// then owns the child. When the child completes, the parent resumes at once, in the same step; if
// the child is cancelled or fails, the parent ends the same way.
//
// Stopping from inside: a routine (or an event handler it raised) may Stop() or destroy the Routine
// that owns it while its body is executing. The body then keeps running up to its next suspension
// (or its end), where the frame is freed without suspending; it must not use an owner that the
// same call destroyed.
//
// Exceptions escaping a routine body are caught: one line is logged under "routine" and the
// routine ends Failed. Nothing reaches the frame loop.
//
// Main thread only.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/async/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/RecycledMemory.h"

namespace hl {

class RoutineScheduler;
class Scene;
class Routine;

enum class RoutineState : std::uint8_t {
    None,       // an empty Routine that was never given a coroutine
    Running,    // started and not ended (executing or suspended)
    Completed,  // its body returned
    Cancelled,  // a wait saw its token cancelled, or its owner stopped it
    Failed,     // an exception escaped its body (or a child's), or it had no scheduler
};

namespace detail {

class RoutinePromise;
using RoutineHandle = std::coroutine_handle<RoutinePromise>;

// Tag base of everything a routine may co_await.
struct RoutineAwaitable {};

// Shared by a suspended routine and the scheduler's queue: a queued wait can tell whether its
// frame still exists without the frame having to reach the scheduler when it dies (the scheduler
// may already be gone by then).
struct RoutineCore {
    RoutineHandle handle;      // null once the frame is destroyed
    std::uint64_t ticket = 0;  // bumped at every suspension; older queue entries are stale
};

struct WaitRequest {
    enum class Kind : std::uint8_t {
        Timed,
        Until
    };
    Kind kind = Kind::Timed;
    double seconds = 0.0;                              // Timed: scaled seconds, 0 = next step
    const std::function<bool()>* predicate = nullptr;  // Until; lives in the waiting frame
    const CancellationToken* token = nullptr;          // lives in the waiting frame
};

RoutineScheduler* SchedulerOf(const Scene& scene);
RoutineScheduler* SchedulerOf(const Component& component);
// The scheduler of the routine whose body is executing on this thread, or null.
RoutineScheduler* CurrentScheduler();

// Suspends h for the request: queues it, or ends it at once (abandoned, token already cancelled,
// no scheduler). Called from await_suspend; the awaiter may be destroyed when it returns.
void Suspend(RoutineHandle h, const WaitRequest& request);
// Ends a suspended routine and every parent waiting on it: owners learn `state`, frames are freed.
void EndRoutine(RoutineHandle h, RoutineState state);

class ChildAwaiter;

class RoutinePromise {
public:
    template <class... Args>
    explicit RoutinePromise(Args&... args) {
        (Bind(args), ...);
        if (!scheduler_) scheduler_ = CurrentScheduler();
    }
    RoutinePromise(const RoutinePromise&) = delete;
    RoutinePromise& operator=(const RoutinePromise&) = delete;
    ~RoutinePromise();

    // Frames live in the recycled pool: the game starts a routine per sound played and per
    // footstep shown, and each would otherwise cost a heap allocation.
    static void* operator new(std::size_t size) { return RecycledMemory().allocate(size, kFrameAlignment); }
    static void operator delete(void* frame, std::size_t size) noexcept {
        RecycledMemory().deallocate(frame, size, kFrameAlignment);
    }

    Routine get_return_object() noexcept;
    auto initial_suspend() noexcept {
        struct Start {
            RoutinePromise* promise;
            bool await_ready() const noexcept { return true; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept { promise->OnResume(); }
        };
        return Start{this};
    }
    auto final_suspend() noexcept {
        struct Final {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(RoutineHandle h) const noexcept { return FinishFrame(h); }
            void await_resume() const noexcept {}
        };
        return Final{};
    }
    void return_void() noexcept { result_ = RoutineState::Completed; }
    void unhandled_exception() noexcept;

    template <class A>
    requires std::is_base_of_v<RoutineAwaitable, std::remove_cvref_t<A>>
        A && await_transform(A&& awaitable)
    noexcept {
        return std::forward<A>(awaitable);
    }
    ChildAwaiter await_transform(Routine&& child) noexcept;

    // Bookkeeping used by the scheduler and the awaiters.
    void OnResume() noexcept;   // the frame starts or continues executing
    void OnSuspend() noexcept;  // the frame stops executing
    bool Executing() const { return executing_; }
    RoutineScheduler* Scheduler() const { return scheduler_; }
    std::shared_ptr<RoutineCore> Core(RoutineHandle self);

private:
    friend class hl::Routine;
    friend class ChildAwaiter;
    friend void EndRoutine(RoutineHandle, RoutineState);
    friend void Suspend(RoutineHandle, const WaitRequest&);

    static constexpr std::size_t kFrameAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    template <class T>
    void Bind(T& arg) {
        using U = std::remove_cv_t<T>;
        if (scheduler_) return;
        if constexpr (std::is_same_v<T, RoutineScheduler>) scheduler_ = &arg;
        else if constexpr (std::is_same_v<T, RoutineScheduler*>) scheduler_ = arg;
        else if constexpr (std::is_same_v<U, Scene> || (std::is_class_v<U> && std::is_base_of_v<Component, U>))
            scheduler_ = SchedulerOf(arg);
    }
    // Tells the owner how the routine ended and lets go of it.
    void Finish(RoutineState state) noexcept;
    static std::coroutine_handle<> FinishFrame(RoutineHandle h) noexcept;

    RoutineScheduler* scheduler_ = nullptr;
    Routine* owner_ = nullptr;            // null once abandoned or finished
    RoutineHandle continuation_;          // the parent waiting for this routine, if any
    std::shared_ptr<RoutineCore> core_;   // made at the first queued wait
    RoutinePromise* previous_ = nullptr;  // the routine that was executing when this one began to
    RoutineState result_ = RoutineState::Completed;
    bool executing_ = false;
    bool abandoned_ = false;  // its owner let go while it was executing
};

}  // namespace detail

class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;

    Routine() = default;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    Routine(Routine&& other) noexcept;
    // Stops the routine this one held (as Stop()), then takes over `other`.
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    RoutineState State() const { return state_; }
    bool IsRunning() const { return state_ == RoutineState::Running; }
    bool IsDone() const { return state_ != RoutineState::None && state_ != RoutineState::Running; }

    // Ends a running routine now as Cancelled: it never resumes and its frame is freed (see the
    // header note on stopping from inside). No effect on a routine that has already ended.
    void Stop() noexcept;

private:
    friend class detail::RoutinePromise;
    friend class detail::ChildAwaiter;
    explicit Routine(detail::RoutineHandle h) noexcept;
    void Adopt(Routine&& other) noexcept;

    detail::RoutineHandle handle_;  // null once the routine has ended
    RoutineState state_ = RoutineState::None;
};

namespace detail {

class ChildAwaiter : public RoutineAwaitable {
public:
    explicit ChildAwaiter(Routine&& child) noexcept : child_(std::move(child)) {}
    bool await_ready() const noexcept {
        return child_.State() == RoutineState::Completed || child_.State() == RoutineState::None;
    }
    void await_suspend(RoutineHandle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Routine child_;  // the parent's frame owns the child while it waits for it
};

inline ChildAwaiter RoutinePromise::await_transform(Routine&& child) noexcept { return ChildAwaiter(std::move(child)); }

}  // namespace detail
}  // namespace hl
