#include "engine/physics/CharacterMover.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace hl {

float CharacterMover::GroundHeightAt(const Vec3& feet) const {
    float ground = groundHeight;
    if (!useGroundColliders) return ground;
    const PhysicsWorld* world = scene().GetService<PhysicsWorld>();
    if (!world) return ground;
    Ray down{feet + kUp * stepOffset, -kUp};
    if (auto hit = world->Raycast(down, kUnlimited, groundLayerMask, &gameObject())) ground = std::max(ground, hit->point.y);
    return ground;
}

Vec3 CharacterMover::Settle(Vec3 target, bool wasGrounded) {
    float ground = GroundHeightAt(target);
    // A grounded body stays on ground that drops away gently rather than hopping off every bump.
    bool onGround = target.y <= ground || (wasGrounded && target.y - ground <= stepOffset);
    if (onGround) {
        target.y = ground;
        fallSpeed_ = 0.0f;
    }
    grounded_ = onGround;
    return target;
}

void CharacterMover::Finish(const Vec3& from, const Vec3& to) {
    transform().SetPosition(to);
    float dt = scene().time().deltaTime;
    velocity_ = dt > 0.0f ? (to - from) / dt : Vec3{0, 0, 0};
}

void CharacterMover::Move(const Vec3& displacement) {
    Vec3 from = transform().Position();
    // Only a move that does not lift the body keeps it glued to the ground.
    Vec3 to = Settle(from + displacement, grounded_ && displacement.y <= 0.0f);
    Finish(from, to);
}

void CharacterMover::MoveWithGravity(const Vec3& velocity) {
    float dt = scene().time().deltaTime;
    Vec3 from = transform().Position();
    Vec3 step{velocity.x * dt, 0.0f, velocity.z * dt};
    if (!grounded_) {
        // Speed first, then position: a body let go at rest moves in its first frame.
        fallSpeed_ += gravity * dt;
        step.y = -fallSpeed_ * dt;
    }
    Vec3 to = Settle(from + step, grounded_);
    Finish(from, to);
}

}  // namespace hl
