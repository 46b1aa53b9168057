// Walking: the navigation agent carries the survivor while it walks; a standing survivor is an
// obstacle for the others instead. Never both at once on one survivor: the part being switched
// off goes first.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/GameStorage.h"
#include "game/player/Injured.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/survivors/InjuredController.h"
#include "game/world/BuildingController.h"

namespace hl::game {
namespace {

constexpr float kMeshSampleRadius = 5.0f;  // world units around the target object
constexpr float kSpotSampleRadius = 0.5f;  // around a survivor's own spot

bool IsZero(const Vec3& v) { return v == Vec3(0, 0, 0); }

}  // namespace

void InjuredController::Move() {
    InjuredState state = State();
    bool walks = state == InjuredState::Deliver || state == InjuredState::Move || state == InjuredState::Froze;
    if (walks && !IsZero(currentTarget))
        if (const Transform* target = targetTransform.Get();
            target && glm::distance(target->Position(), aimedAt_) > followDistance)
            CorrectTarget();
    if (!CanReach()) CorrectTarget();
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
        WatchWedged(scene().time().deltaTime, true);
    } else {
        WatchWedged(0.0f, false);
        if (Component* a = navAgent.Get()) a->SetEnabled(false);
        if (Component* o = obstacle.Get()) o->SetEnabled(true);
        if (agent) agent->SetSpeed(0);
        if (auto* anim = Anim()) anim->StopMove();
    }
}

void InjuredController::WatchWedged(float dt, bool walking) {
    const Vec3 here = transform().Position();
    auto passThrough = [this](bool on) {
        if (passingThrough_ == on) return;
        passingThrough_ = on;
        if (SurvivorNavAgent* agent = Agent()) agent->SetPassThrough(on);
    };
    if (!walking || IsZero(currentTarget) || IsClose()) {
        passThrough(false);
        wedgeAnchor_ = here;
        sinceMoved_ = 0.0f;
        return;
    }
    const float moved = glm::distance(here, wedgeAnchor_);
    if (passingThrough_) {
        if (moved >= clearDistance) {
            passThrough(false);
            wedgeAnchor_ = here;
            sinceMoved_ = 0.0f;
        }
        return;
    }
    if (moved >= wedgedDistance) {
        wedgeAnchor_ = here;
        sinceMoved_ = 0.0f;
        return;
    }
    sinceMoved_ += dt;
    if (sinceMoved_ >= wedgedSeconds) passThrough(true);
}

Vec3 InjuredController::OwnSpotOffset(float innerRadius, float outerRadius) const {
    Transform* target = targetTransform.Get();
    BuildingController* building = currentTargetBuilding.Get();
    if (!target || !building) return Vec3(0, 0, 0);
    // Spots fan out from the contact point on the side away from the building, in two rows, one
    // spot per survivor of the camp (by its place in the player's list, so it keeps its spot from
    // one walk to the next); a camp bigger than both rows shares them.
    constexpr int kInnerSpots = 5, kOuterSpots = 7;
    constexpr float kFan = 2.6f;  // radians across each row
    int index = 0;
    if (Player* player = ThePlayer()) {
        const auto& list = player->Injureds();
        auto it = std::find(list.begin(), list.end(), concreteInjured_);
        if (it != list.end()) index = static_cast<int>(it - list.begin());
    }
    index %= kInnerSpots + kOuterSpots;
    const bool inner = index < kInnerSpots;
    const int slot = inner ? index : index - kInnerSpots;
    const int slots = inner ? kInnerSpots : kOuterSpots;
    Vec3 out = target->Position() - building->transform().Position();
    out.y = 0.0f;
    const float along = glm::length(out);
    const float facing = along > 1e-4f ? std::atan2(out.z, out.x) : 0.0f;
    // Middle spots first, so a few survivors stand in front of the building, not off to one side.
    const int fromMiddle = (slot + 1) / 2 * (slot % 2 == 0 ? 1 : -1);
    const float angle = facing + kFan * static_cast<float>(fromMiddle) / static_cast<float>(slots);
    const float radius = inner ? innerRadius : outerRadius;
    return Vec3(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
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
    if (target) aimedAt_ = target->Position();
    if (target && agent) {
        // The own spot when it lies on the mesh near where it was meant, else the object's point.
        if (!IsZero(spotOffset_))
            if (std::optional<Vec3> onMesh = agent->SamplePosition(target->Position() + spotOffset_, kSpotSampleRadius)) {
                currentTarget = Vec3(onMesh->x, 0.0f, onMesh->z);
                return;
            }
        if (std::optional<Vec3> onMesh = agent->SamplePosition(target->Position(), kMeshSampleRadius)) {
            currentTarget = Vec3(onMesh->x, 0.0f, onMesh->z);
            return;
        }
    }
    // Unreachable or off the mesh: stand until something gives a new target object.
    currentTarget = Vec3(0, 0, 0);
}

}  // namespace hl::game
