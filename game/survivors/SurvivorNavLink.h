#pragma once
// The survivor's view of the engine's navigation agent: walking, paths and the nearest mesh point.
#include <optional>

#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavPath.h"
#include "engine/nav/NavWorld.h"
#include "game/survivors/InjuredControllerParts.h"

namespace hl::game {

class SurvivorNavLink final : public SurvivorNavAgent {
public:
    hl::NavAgent* agent = nullptr;  // set before each use; not owned

    void SetDestination(const Vec3& destination) override { agent->SetDestination(destination); }
    void SetSpeed(float speed) override { agent->speed = speed; }
    Vec3 Velocity() const override { return agent->Velocity(); }
    bool CalculatePathComplete(const Vec3& target) const override { return agent->PathComplete(target); }
    void SetPassThrough(bool passThrough) override { agent->SetPassThrough(passThrough); }
    std::optional<Vec3> SamplePosition(const Vec3& position, float radius) const override {
        auto* world = agent->scene().GetService<hl::NavWorld>();
        return world ? world->SamplePosition(position, radius) : std::nullopt;
    }
};

}  // namespace hl::game
