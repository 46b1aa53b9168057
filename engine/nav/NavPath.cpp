/*
 * Sums the distances between neighbouring corners; none or one gives 0.
 */
#include "engine/nav/NavPath.h"

namespace hl {

float NavPath::Length() const {
    float total = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

}  // namespace hl
