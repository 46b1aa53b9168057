#include "engine/async/RoutineSet.h"

#include <algorithm>
#include <utility>

namespace hl {

void RoutineSet::Start(Routine routine) {
    std::erase_if(routines_, [](const Routine& r) { return !r.IsRunning(); });
    if (routine.IsRunning()) routines_.push_back(std::move(routine));
}

void RoutineSet::StopAll() noexcept {
    // Stopping frees frames, whose locals' destructors may start routines into this very set.
    std::vector<Routine> doomed = std::move(routines_);
    routines_.clear();
    for (Routine& r : doomed) r.Stop();
}

std::size_t RoutineSet::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](const Routine& r) { return r.IsRunning(); }));
}

}  // namespace hl
