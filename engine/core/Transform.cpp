/*
 * Works out world poses by recursing up the parent chain and turns world-space writes back into
 * local values. Only the local pose is stored, so moving a parent moves its whole subtree with
 * nothing to refresh.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace hl {

const Lifetime& Transform::GetLifetime() const { return owner_.GetLifetime(); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // Read while the old parent is still linked; after the switch the same calls would answer for
    // the new chain.
    Vec3 p = Position();
    Quat q = Rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        // Local scale is left as it was, so world size changes if the two parents are scaled
        // differently.
        SetPosition(p);
        SetRotation(q);
    }
}

Vec3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

Quat Transform::Rotation() const {
    return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const Vec3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(const Quat& world) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : glm::normalize(world);
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
    Vec3 d = worldTarget - Position();
    // A target closer than this gives no direction to face, so the rotation stays.
    if (glm::length(d) > 1e-6f) SetRotation(LookRotation(d, up));
}

glm::mat4 Transform::LocalToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->LocalToWorld() * local : local;
}

// Point by point up the chain rather than through matrices: the same result, and positions are
// read many times every frame.
Vec3 Transform::TransformPoint(const Vec3& local) const {
    // Scale, then rotate, then translate: local (1, 0, 0) with scale 2, no rotation and position
    // (5, 0, 0) gives (7, 0, 0).
    Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    return (glm::inverse(localRotation_) * (inParent - localPosition_)) / localScale_;
}

}  // namespace hl
