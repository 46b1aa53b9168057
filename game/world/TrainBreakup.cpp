/*
 * Swaps the looks on the "Break" event, skipping an empty reference and counting as broken either
 * way.
 */
#include "game/world/TrainBreakup.h"

namespace hl::game {

void TrainBreakup::OnAnimationEvent(const std::string& name) {
    if (name != "Break") return;
    if (GameObject* intact = intactLook.Get()) intact->SetActive(false);
    if (GameObject* broken = brokenLook.Get()) broken->SetActive(true);
    broken_ = true;
}

}  // namespace hl::game
