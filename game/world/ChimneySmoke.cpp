#include "game/world/ChimneySmoke.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/player/Player.h"
#include "game/world/BuildingController.h"
#include "game/world/ParticleController.h"

namespace hl::game {

int ChimneySmoke::Level() const {
    const BuildingController* b = building.Get();
    const Technology* tech = b ? b->ConcreteTech() : nullptr;
    return tech ? tech->TechnologyLevel() : 0;
}

bool ChimneySmoke::IsWarm() const { return !chimneyTops.empty() && Level() >= 1; }

Vec3 ChimneySmoke::ChimneyTop() const {
    const BuildingController* b = building.Get();
    if (!b || chimneyTops.empty()) return transform().Position();
    const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(std::max(Level(), 1) - 1),
                                                    chimneyTops.size() - 1);
    return b->transform().TransformPoint(chimneyTops[index]);
}

void ChimneySmoke::OnUpdate() {
    sincePuff_ += scene().time().unscaledDeltaTime;
    if (sincePuff_ < puffInterval) return;
    // Looked at only when a puff is due: the level changes seldom, and a cold building simply
    // lets the moment pass, so smoke starts within one interval of the level standing.
    sincePuff_ = 0.0f;
    if (!IsWarm() || !ParticleController::PlayParticleAction.HasSubscribers()) return;
    ParticleController::PlayParticleAction.Raise(ChimneyTop(), ParticleType::ChimneySmoke);
}

}  // namespace hl::game
