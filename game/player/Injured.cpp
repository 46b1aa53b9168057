/*
 * Builds a frozen survivor, by default at the origin without a task, and lowers its frozen points
 * when warmed.
 */
#include "game/player/Injured.h"

#include <algorithm>

namespace hl::game {

Injured::Injured(InjuredType type, int freez, bool active)
    : injuredType_(type), frozenPoint_(freez), injuredState_(InjuredState::Froze), isActive_(active) {}

void Injured::Heat(int heat) {
    if (!isActive_) return;
    frozenPoint_ = std::max(0, frozenPoint_ - heat);
}

}  // namespace hl::game
