// Walking: the navigation agent carries the survivor while it walks; a standing survivor is an
// obstacle for the others instead. Never both at once on one survivor: the part being switched
// off goes first.
#include "engine/core/GameObject.h"
#include "game/core/GameStorage.h"
#include "game/player/Injured.h"
#include "game/survivors/InjuredController.h"

namespace hl::game {
namespace {

constexpr float kMeshSampleRadius = 5.0f;  // world units around the target object

bool IsZero(const Vec3& v) { return v == Vec3(0, 0, 0); }

}  // namespace

void InjuredController::Move() {
    if (!CanReach()) CorrectTarget();
    InjuredState state = State();
    bool walks = state == InjuredState::Deliver || state == InjuredState::Move || state == InjuredState::Froze;
    SurvivorNavAgent* agent = Agent();
    if (walks && !IsZero(currentTarget)) {
        if (Component* o = obstacle.Get()) o->SetEnabled(false);
        if (Component* a = navAgent.Get()) a->SetEnabled(true);
        if (agent) {
            agent->SetDestination(currentTarget);
            float bonus = Parameters().InjuredAdditionalMoveSpeed() * static_cast<float>(Level(TechnologyType::MoveSpeed));
            agent->SetSpeed(injuredBaseSpeed + injuredBaseSpeed * bonus);
            if (auto* anim = Anim()) anim->SetSpeed(glm::length(agent->Velocity()));
        }
    } else {
        if (Component* a = navAgent.Get()) a->SetEnabled(false);
        if (Component* o = obstacle.Get()) o->SetEnabled(true);
        if (agent) agent->SetSpeed(0);
        if (auto* anim = Anim()) anim->StopMove();
    }
}

void InjuredController::WatchArrival(float dt) {
    float d = glm::distance(transform().Position(), currentTarget);
    if (IsZero(currentTarget) || currentTarget != watchedTarget_ || d >= crowdedArrival) {
        watchedTarget_ = currentTarget;
        nearestToTarget_ = d;
        sinceNearer_ = 0.0f;
        stalledNearTarget_ = false;
        return;
    }
    // Small steps of a crowd pushing back and forth are not headway.
    constexpr float kHeadway = 0.02f;
    if (d < nearestToTarget_ - kHeadway) {
        nearestToTarget_ = d;
        sinceNearer_ = 0.0f;
        stalledNearTarget_ = false;
        return;
    }
    sinceNearer_ += dt;
    if (sinceNearer_ >= blockedSeconds) stalledNearTarget_ = true;
}

bool InjuredController::CanReach() const {
    Component* a = navAgent.Get();
    SurvivorNavAgent* agent = Agent();
    if (!a || !agent || !a->Enabled() || IsZero(currentTarget)) return false;
    return agent->CalculatePathComplete(currentTarget);
}

void InjuredController::CorrectTarget() {
    Transform* target = targetTransform.Get();
    SurvivorNavAgent* agent = Agent();
    if (target && agent) {
        if (std::optional<Vec3> onMesh = agent->SamplePosition(target->Position(), kMeshSampleRadius)) {
            currentTarget = Vec3(onMesh->x, 0.0f, onMesh->z);
            return;
        }
    }
    // Unreachable or off the mesh: stand until something gives a new target object.
    currentTarget = Vec3(0, 0, 0);
}

}  // namespace hl::game
