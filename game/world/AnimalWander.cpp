#include "game/world/AnimalWander.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/world/ResourceController.h"

namespace hl::game {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kArrived = 0.05f;  // world units from the spot
constexpr int kSpotTries = 8;
constexpr float kPaceDampSeconds = 0.1f;

}  // namespace

void AnimalWander::OnCreated() { home_ = transform().Position(); }

bool AnimalWander::MayWander() const {
    const ResourceController* node = animal.Get();
    return node && node->iCollectable && node->hp > 0 && node->hp >= node->startHP;
}

void AnimalWander::OnUpdate() {
    if (!random_) {
        random_.emplace(static_cast<std::uint32_t>(scene().random().Range(0, std::numeric_limits<int>::max())));
        // The herd starts grazing, each for its own while, rather than all setting off at once.
        StartGrazing();
    }
    if (!MayWander()) {
        // Struck or dead: it stands where the hunt found it, and starts afresh once whole again.
        walking_ = false;
        grazeLeft_ = 0.0f;
        ShowPace(scene().time().deltaTime);
        return;
    }
    const float dt = scene().time().deltaTime;
    if (walking_) {
        WalkToward(dt);
    } else {
        grazeLeft_ -= dt;
        if (grazeLeft_ <= 0.0f) PickSpot();
    }
    ShowPace(dt);
}

void AnimalWander::ShowPace(float dt) const {
    if (Animator* a = animator.Get()) a->SetFloat(speedKey_, walking_ ? walkSpeed : 0.0f, kPaceDampSeconds, dt);
}

void AnimalWander::StartGrazing() {
    walking_ = false;
    grazeLeft_ = random_->Range(minGrazeSeconds, std::max(minGrazeSeconds, maxGrazeSeconds));
}

void AnimalWander::PickSpot() {
    const Vec3 here = transform().Position();
    // Uniform over the patch's disc; a spot too near where it stands is drawn again, and a patch
    // too small for a stride just lets it graze on.
    for (int i = 0; i < kSpotTries; ++i) {
        const float angle = random_->Range(0.0f, kTwoPi);
        const float radius = wanderRadius * std::sqrt(random_->Value());
        const Vec3 spot = home_ + Vec3(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
        if (glm::distance(Vec3(spot.x, 0, spot.z), Vec3(here.x, 0, here.z)) < minStride) continue;
        spot_ = Vec3(spot.x, here.y, spot.z);
        walking_ = true;
        return;
    }
    StartGrazing();
}

void AnimalWander::WalkToward(float dt) {
    Transform& self = transform();
    const Vec3 here = self.Position();
    Vec3 way = spot_ - here;
    way.y = 0.0f;
    const float left = glm::length(way);
    if (left <= kArrived) {
        StartGrazing();
        return;
    }
    const Vec3 direction = way / left;
    const float step = std::min(left, walkSpeed * dt);
    self.SetPosition(here + direction * step);
    if (Transform* turned = body.Get()) {
        // Yaw about world up, from +z toward +x: the body turns at most turnSpeed toward its way.
        const Vec3 facing = turned->Forward();
        const float from = std::atan2(facing.x, facing.z);
        const float to = std::atan2(direction.x, direction.z);
        float turn = std::remainder(to - from, kTwoPi);
        turn = std::clamp(turn, -turnSpeed * dt, turnSpeed * dt);
        turned->SetRotation(glm::angleAxis(from + turn, kUp));
    }
}

}  // namespace hl::game
