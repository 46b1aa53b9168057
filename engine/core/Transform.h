#pragma once
// Transform: an object's place in the hierarchy and its local pose. World values are kept once
// read and recomputed only after the object or one of its parents has moved; they come out of
// the same walk up the parent chain as before, so a kept value equals a freshly walked one bit
// for bit.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace hl {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    // A transform lives and dies with its object.
    const Lifetime& GetLifetime() const;
    Transform* Parent() const { return parent_; }
    const std::vector<Transform*>& Children() const { return children_; }
    Transform* Child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    std::size_t ChildCount() const { return children_.size(); }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    void SetPositionAndRotation(const Vec3& p, const Quat& q) {
        SetPosition(p);
        SetRotation(q);
    }

    // Degrees.
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    Vec3 Forward() const { return Rotation() * kForward; }
    Vec3 Right() const { return Rotation() * kRight; }
    Vec3 Up() const { return Rotation() * kUp; }

    void LookAt(const Vec3& worldTarget, const Vec3& up = kUp);
    glm::mat4 LocalToWorld() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

private:
    // Which kept world values need computing again, one bit each. A bit set on a transform is set
    // on everything below it, and computing a value computes it for the parents first, so a
    // change can stop going down at a transform that already has every bit set.
    enum Stale : unsigned char {
        kPosition = 1,
        kRotation = 2,
        kScale = 4,
        kMatrix = 8,
        kAll = kPosition | kRotation | kScale | kMatrix
    };
    // The local pose or the parent changed: everything below has moved with it.
    void Moved();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_ = IdentityQuat();
    Vec3 localScale_{1, 1, 1};

    mutable unsigned char stale_ = kAll;
    mutable Vec3 position_{0, 0, 0};
    mutable Quat rotation_ = IdentityQuat();
    mutable Vec3 scale_{1, 1, 1};
    mutable glm::mat4 localToWorld_{1.0f};
};

}  // namespace hl
