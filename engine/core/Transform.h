#pragma once
// Transform: an object's place in the hierarchy and its local pose. World values are derived
// from the parent chain on every read (hierarchies here are shallow).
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
    void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
    void SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    void SetLocalScale(const Vec3& s) { localScale_ = s; }

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    void SetPositionAndRotation(const Vec3& p, const Quat& q) { SetPosition(p); SetRotation(q); }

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
    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_ = IdentityQuat();
    Vec3 localScale_{1, 1, 1};
};

}  // namespace hl
