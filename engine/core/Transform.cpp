/*
 * Turns local poses into world values and back by recursing up the parent chain, keeping each
 * world result until something moves. Setters write only the local pose, then mark this transform
 * and its subtree stale; world setters first convert through the parent. Getters are const yet
 * refresh the kept values, clearing one stale bit at a time.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace hl {

// Defined here because the header only forward-declares GameObject.
const Lifetime& Transform::GetLifetime() const { return owner_.GetLifetime(); }

void Transform::Moved() {
    // Safe to stop: a fully stale transform has a fully stale subtree, so repeated moves between
    // reads cost one test.
    if (stale_ == kAll) return;
    stale_ = kAll;
    for (Transform* child : children_) child->Moved();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // Read before the links change, since afterwards the same local pose would give a different
    // world pose. World scale is not preserved.
    Vec3 p = Position();
    Quat q = Rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Moved();
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(q);
    }
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Moved();
}

void Transform::SetLocalRotation(const Quat& q) {
    // Rotation() returns a root's local rotation as it stands, so unit length is ensured here.
    localRotation_ = glm::normalize(q);
    Moved();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Moved();
}

// The parent's position is brought up to date first, though this one's comes from its own walk:
// a kept value below a stale one would miss the parent's next move (see Stale).
Vec3 Transform::Position() const {
    if (stale_ & kPosition) {
        if (parent_) {
            parent_->Position();
            position_ = parent_->TransformPoint(localPosition_);
        } else {
            position_ = localPosition_;
        }
        stale_ &= static_cast<unsigned char>(~kPosition);
    }
    return position_;
}

Quat Transform::Rotation() const {
    if (stale_ & kRotation) {
        rotation_ = parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
        stale_ &= static_cast<unsigned char>(~kRotation);
    }
    return rotation_;
}

Vec3 Transform::LossyScale() const {
    if (stale_ & kScale) {
        // Multiplied per axis, ignoring rotation: parent (2,1,1) and local (1,3,1) give (2,3,1).
        scale_ = parent_ ? parent_->LossyScale() * localScale_ : localScale_;
        stale_ &= static_cast<unsigned char>(~kScale);
    }
    return scale_;
}

void Transform::SetPosition(const Vec3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Moved();
}

void Transform::SetRotation(const Quat& world) {
    // Solves parent * local = world: under a parent yawed 90 degrees, a world yaw of 120 is stored
    // as 30.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : glm::normalize(world);
    Moved();
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
    Vec3 d = worldTarget - Position();
    // A target at this position gives no direction, so the rotation stays.
    if (glm::length(d) > 1e-6f) SetRotation(LookRotation(d, up));
}

glm::mat4 Transform::LocalToWorld() const {
    if (stale_ & kMatrix) {
        // Scale applies first, then rotation, then translation, matching TransformPoint.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
        stale_ &= static_cast<unsigned char>(~kMatrix);
    }
    return localToWorld_;
}

// Point by point up the chain rather than through matrices: positions read this way come out
// exactly as they always have, and so does the play.
Vec3 Transform::TransformPoint(const Vec3& local) const {
    Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    // Ancestors are undone first, from the root down. With a root at x=10 scaled by 2, world x=16
    // becomes 3. Local scale must have no zero component.
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    return (glm::inverse(localRotation_) * (inParent - localPosition_)) / localScale_;
}

}  // namespace hl
