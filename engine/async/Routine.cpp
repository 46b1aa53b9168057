#include "engine/async/Routine.h"

#include <exception>
#include <string>

#include "engine/async/RoutineScheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace hl {
namespace detail {
namespace {
// The routine whose body is executing. Bodies nest (a routine started inside another runs to its
// first suspension before the outer one continues), so each frame remembers the one it displaced.
thread_local RoutinePromise* tExecuting = nullptr;
}  // namespace

RoutineScheduler* SchedulerOf(const Scene& scene) { return scene.GetService<RoutineScheduler>(); }
RoutineScheduler* SchedulerOf(const Component& component) { return SchedulerOf(component.scene()); }
RoutineScheduler* CurrentScheduler() { return tExecuting ? tExecuting->Scheduler() : nullptr; }

RoutinePromise::~RoutinePromise() {
    if (core_) core_->handle = {};
}

Routine RoutinePromise::get_return_object() noexcept { return Routine(RoutineHandle::from_promise(*this)); }

void RoutinePromise::unhandled_exception() noexcept {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    log::Error("routine", "a routine stopped after an exception: " + what);
    result_ = RoutineState::Failed;
}

void RoutinePromise::OnResume() noexcept {
    if (executing_) return;
    executing_ = true;
    previous_ = tExecuting;
    tExecuting = this;
}

void RoutinePromise::OnSuspend() noexcept {
    if (!executing_) return;
    executing_ = false;
    tExecuting = previous_;
    previous_ = nullptr;
}

std::shared_ptr<RoutineCore> RoutinePromise::Core(RoutineHandle self) {
    if (!core_) {
        core_ = MakeRecycled<RoutineCore>();  // outlives the frame while a queue entry holds it
        core_->handle = self;
    }
    return core_;
}

void RoutinePromise::Finish(RoutineState state) noexcept {
    if (!owner_) return;
    owner_->state_ = state;
    owner_->handle_ = {};
    owner_ = nullptr;
}

std::coroutine_handle<> RoutinePromise::FinishFrame(RoutineHandle h) noexcept {
    RoutinePromise& p = h.promise();
    p.OnSuspend();
    RoutineHandle parent = std::exchange(p.continuation_, {});
    const RoutineState state = p.result_;
    p.Finish(state);
    // Freed as soon as it ends, so a finished routine costs its owner nothing but its state.
    h.destroy();
    if (!parent) return std::noop_coroutine();
    if (state == RoutineState::Completed) {
        parent.promise().OnResume();
        return parent;
    }
    EndRoutine(parent, state);
    return std::noop_coroutine();
}

void Suspend(RoutineHandle h, const WaitRequest& request) {
    RoutinePromise& p = h.promise();
    p.OnSuspend();
    if (p.abandoned_) {
        h.destroy();
        return;
    }
    if (request.token && request.token->IsCancelled()) {
        EndRoutine(h, RoutineState::Cancelled);
        return;
    }
    if (!p.scheduler_) {
        log::Error("routine", "a routine had to wait but no scheduler can resume it; it stops");
        EndRoutine(h, RoutineState::Failed);
        return;
    }
    p.scheduler_->Enqueue(h, request);
}

void EndRoutine(RoutineHandle h, RoutineState state) {
    // Child first: the parent's frame holds the child's Routine, emptied by Finish, so freeing the
    // parent afterwards does not touch the child again.
    while (h) {
        RoutinePromise& p = h.promise();
        RoutineHandle parent = std::exchange(p.continuation_, {});
        p.Finish(state);
        h.destroy();
        h = parent;
    }
}

void ChildAwaiter::await_suspend(RoutineHandle parent) noexcept {
    RoutinePromise& p = parent.promise();
    if (!child_.handle_) {
        // The child already ended without completing (synchronously, inside the call that made it).
        p.OnSuspend();
        if (p.abandoned_) parent.destroy();
        else EndRoutine(parent, child_.State());
        return;
    }
    if (p.abandoned_) {
        p.OnSuspend();
        parent.destroy();
        return;
    }
    child_.handle_.promise().continuation_ = parent;
    p.OnSuspend();
}

}  // namespace detail

Routine::Routine(detail::RoutineHandle h) noexcept : handle_(h), state_(RoutineState::Running) {
    h.promise().owner_ = this;
}

Routine::Routine(Routine&& other) noexcept { Adopt(std::move(other)); }

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        Stop();
        Adopt(std::move(other));
    }
    return *this;
}

Routine::~Routine() { Stop(); }

void Routine::Adopt(Routine&& other) noexcept {
    handle_ = std::exchange(other.handle_, {});
    state_ = std::exchange(other.state_, RoutineState::None);
    if (handle_) handle_.promise().owner_ = this;
}

void Routine::Stop() noexcept {
    if (!handle_) return;
    detail::RoutineHandle h = std::exchange(handle_, {});
    state_ = RoutineState::Cancelled;
    detail::RoutinePromise& p = h.promise();
    p.owner_ = nullptr;
    if (p.executing_) {
        // Its body is on the stack below us: it frees itself at its next suspension.
        p.abandoned_ = true;
        p.continuation_ = {};
        return;
    }
    // Whoever waited on it is its own frame's parent, which is what is destroying it.
    p.continuation_ = {};
    h.destroy();
}

}  // namespace hl
