#pragma once
// RoutineScheduler: resumes waiting routines, once per frame, at the scene's Routines stage (after
// the updates, navigation and animation, before the tweens and the deferred destroys).
//
//   Scene scene;
//   RoutineScheduler routines(scene);   // registers itself as frame system and scene service
//
// Lifetime: construct it after its scene and destroy it before the scene (declaring it after the
// scene as a member or local does both). Destroying it unregisters it; routines still waiting in
// it then never resume and are freed by their owners. Objects of the scene may outlive it.
//
// Order within one Step:
//   1. Every wait queued before this frame is looked at once, in the order the waits began: a wait
//      whose token is cancelled is marked for ending; a timed wait is due once the scene's scaled
//      time since the frame it began has reached its length (summed in double, with 1e-6 s of
//      slack, so 30 steps of 1/60 s make 500 ms); a condition is evaluated once.
//   2. Cancelled waits end first (the bodies never resume). Then the due routines resume in the
//      order they became due (a timed wait at its start plus its length, a condition now), ties in
//      the order the waits began.
//   A wait that begins during a step, by a routine resumed or started in it, is first looked at in
//   the next step, so a frame yield from inside a resumption really waits for the next frame.
//   A routine destroyed or stopped before its turn (by an earlier resumption) is skipped.
//
// Main thread only; Step is called by the scene, never from inside a routine or a wait condition.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/Scene.h"

namespace hl {

class RoutineScheduler final : public FrameSystem {
public:
    explicit RoutineScheduler(Scene& scene);
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler() override;

    void Step(const Time& time) override;

    // Routines currently waiting in this scheduler (not counting parents waiting on children).
    std::size_t WaitingCount() const;
    Scene& scene() const { return scene_; }

private:
    friend void detail::Suspend(detail::RoutineHandle, const detail::WaitRequest&);

    struct Wait {
        std::shared_ptr<detail::RoutineCore> core;
        std::uint64_t ticket = 0;
        std::int64_t startFrame = 0;  // looked at from the step of the next frame on
        double due = 0.0;             // on the scheduler's clock
        detail::WaitRequest request;
        bool Alive() const { return core->handle && core->ticket == ticket; }
    };
    enum class Outcome : std::uint8_t {
        Resume,
        Cancel,
        Fail
    };
    struct Due {
        Wait wait;
        Outcome outcome;
        std::size_t order = 0;  // place among this step's due waits, which is the order they began
    };

    void Enqueue(detail::RoutineHandle h, const detail::WaitRequest& request);
    // Brings the clock to the frame the scene is in, so a wait begun during frame N's updates
    // counts from frame N's time and not from the previous step's.
    void SyncClock(const Time& time);
    void Classify(Wait& wait, std::int64_t frame, std::vector<Wait>& keep, std::vector<Due>& due);

    Scene& scene_;
    std::vector<Wait> waiting_;         // in the order the waits began
    std::vector<Wait> looking_, keep_;  // Step's scratch
    std::vector<Due> due_;
    double clock_ = 0.0;  // scaled seconds summed over the frames seen
    std::int64_t clockFrame_ = 0;
};

}  // namespace hl
