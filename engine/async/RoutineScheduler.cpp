#include "engine/async/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace hl {
namespace {
// Steps of 1/60 s arrive as floats; without slack 30 of them could fall a hair short of 500 ms.
constexpr double kSlackSeconds = 1e-6;
}  // namespace

RoutineScheduler::RoutineScheduler(Scene& scene) : scene_(scene), clockFrame_(scene.time().frameCount) {
    scene_.AddSystem(FrameStage::Routines, this);
    scene_.SetService<RoutineScheduler>(this);
}

RoutineScheduler::~RoutineScheduler() {
    scene_.RemoveSystem(this);
    if (scene_.GetService<RoutineScheduler>() == this) scene_.SetService<RoutineScheduler>(nullptr);
}

std::size_t RoutineScheduler::WaitingCount() const {
    return static_cast<std::size_t>(std::count_if(waiting_.begin(), waiting_.end(), [](const Wait& w) { return w.Alive(); }));
}

void RoutineScheduler::SyncClock(const Time& time) {
    if (time.frameCount > clockFrame_) {
        clock_ += static_cast<double>(time.deltaTime);
        clockFrame_ = time.frameCount;
    }
}

void RoutineScheduler::Enqueue(detail::RoutineHandle h, const detail::WaitRequest& request) {
    SyncClock(scene_.time());
    Wait wait;
    wait.core = h.promise().Core(h);
    wait.ticket = ++wait.core->ticket;
    wait.startFrame = scene_.time().frameCount;
    wait.due = clock_ + (request.kind == detail::WaitRequest::Kind::Timed ? request.seconds : 0.0);
    wait.request = request;
    waiting_.push_back(std::move(wait));
}

void RoutineScheduler::Classify(Wait& wait, std::int64_t frame, std::vector<Wait>& keep, std::vector<Due>& due) {
    if (!wait.Alive()) return;
    if (wait.startFrame >= frame) {
        keep.push_back(std::move(wait));
        return;
    }
    if (wait.request.token && wait.request.token->IsCancelled()) {
        wait.due = -std::numeric_limits<double>::infinity();
        due.push_back({std::move(wait), Outcome::Cancel, due.size()});
        return;
    }
    if (wait.request.kind == detail::WaitRequest::Kind::Timed) {
        if (clock_ + kSlackSeconds >= wait.due) due.push_back({std::move(wait), Outcome::Resume, due.size()});
        else keep.push_back(std::move(wait));
        return;
    }
    bool holds = false;
    try {
        holds = (*wait.request.predicate)();
    } catch (const std::exception& e) {
        log::Error("routine", std::string("a routine stopped after its wait condition threw: ") + e.what());
        due.push_back({std::move(wait), Outcome::Fail, due.size()});
        return;
    } catch (...) {
        log::Error("routine", "a routine stopped after its wait condition threw an unknown exception");
        due.push_back({std::move(wait), Outcome::Fail, due.size()});
        return;
    }
    if (!wait.Alive()) return;  // the condition itself ended its routine
    if (holds) {
        wait.due = clock_;
        due.push_back({std::move(wait), Outcome::Resume, due.size()});
    } else {
        keep.push_back(std::move(wait));
    }
}

void RoutineScheduler::Step(const Time& time) {
    SyncClock(time);
    // Conditions are user code and may start routines; those land in the emptied waiting_ and are
    // appended after the survivors, which keeps the queue in the order the waits began. The
    // buffers are members only to keep their capacity from frame to frame.
    looking_.clear();
    looking_.swap(waiting_);
    keep_.clear();
    due_.clear();
    for (Wait& wait : looking_) Classify(wait, time.frameCount, keep_, due_);
    looking_.clear();
    keep_.insert(keep_.end(), std::make_move_iterator(waiting_.begin()), std::make_move_iterator(waiting_.end()));
    waiting_.clear();
    waiting_.swap(keep_);

    // Ties keep the order the waits began. Spelled out rather than left to a stable sort, which
    // takes a temporary buffer from the heap at every step.
    std::sort(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
        return a.wait.due < b.wait.due || (a.wait.due == b.wait.due && a.order < b.order);
    });
    // Resumptions only add to waiting_, never to due_, so walking due_ while they run is safe.
    for (Due& d : due_) {
        if (!d.wait.Alive()) continue;  // stopped or destroyed by an earlier resumption
        detail::RoutineHandle h = d.wait.core->handle;
        if (d.outcome == Outcome::Fail) {
            detail::EndRoutine(h, RoutineState::Failed);
        } else if (d.outcome == Outcome::Cancel || (d.wait.request.token && d.wait.request.token->IsCancelled())) {
            detail::EndRoutine(h, RoutineState::Cancelled);
        } else {
            h.promise().OnResume();
            h.resume();
        }
    }
    due_.clear();
}

}  // namespace hl
