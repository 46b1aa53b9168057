#include "game/survivors/InjuredSitingController.h"

#include "game/player/Injured.h"

namespace hl::game {

void InjuredSitingController::Init(const Injured& injured) { seatedLook_ = injured.GetInjuredType(); }

}  // namespace hl::game
