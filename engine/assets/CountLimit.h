#pragma once
// CountLimit: the most a number from data may say when it decides how many objects are made (a
// pool size, a pile of cells, a particle budget). Declared next to the field,
//     v("startingStepsCount", startingStepsCount, CountLimit{kMaxStartingSteps});
// and a larger value in a data file fails its load with "expected at most N, found M" at the
// field's place. Visitors that only write or inspect fields take it and ignore it.
#include <cstdint>

namespace hl {

struct CountLimit {
    std::int64_t most;
};

}  // namespace hl
