#include "engine/async/RoutineSet.h"

#include <algorithm>
#include <utility>

namespace hl {

void RoutineSet::Start(Routine routine) {
    std::erase_if(routines_, [](const Routine& r) { return !r.IsRunning(); });
    if (routine.IsRunning()) routines_.push_back(std::move(routine));
}

void RoutineSet::StopAll() noexcept {
    if (routines_.empty()) return;
    // Stopping frees frames, whose locals' destructors may start routines into this very set, so
    // the routines are stopped from a list of their own. The two buffers trade places rather than
    // being freed: a sound player stops and restarts its set at every play.
    std::vector<Routine> doomed = std::move(spare_);
    doomed.swap(routines_);
    for (Routine& r : doomed) r.Stop();
    doomed.clear();
    if (doomed.capacity() > spare_.capacity()) spare_ = std::move(doomed);
}

std::size_t RoutineSet::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](const Routine& r) { return r.IsRunning(); }));
}

}  // namespace hl
