#pragma once
// RoutineSet: the routines a component starts and does not need to address one by one (a node's
// hide routines, a sound player's release checks). Destroying the set stops every routine in it,
// so a component that owns one can never be resumed into after it is gone.
//
//   RoutineSet routines;                 // component member
//   routines.Start(HideResource());
//
// Main thread only. Starting, stopping and counting are legal from inside the set's own routines.
#include <cstddef>
#include <vector>

#include "engine/async/Routine.h"

namespace hl {

class RoutineSet {
public:
    // Room for a few routines from the start: most sets hold one or two, and growing from
    // nothing at the first Start would happen in the middle of some frame.
    RoutineSet() { routines_.reserve(2); }
    RoutineSet(const RoutineSet&) = delete;
    RoutineSet& operator=(const RoutineSet&) = delete;
    ~RoutineSet() { StopAll(); }

    // Takes over a routine that was just started. One that has already ended (it never suspended)
    // is dropped at once; routines that ended since the last Start are let go here too.
    void Start(Routine routine);
    // Every running routine ends as Cancelled and never resumes.
    void StopAll() noexcept;
    std::size_t RunningCount() const;

private:
    std::vector<Routine> routines_;
    std::vector<Routine> spare_;  // empty; its capacity is StopAll's next list
};

}  // namespace hl
