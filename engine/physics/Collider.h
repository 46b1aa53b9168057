#pragma once
// Colliders: the shapes rays and taps hit. A collider is part of the world while it is active and
// enabled; its shape follows its object's transform every query (position, rotation, scale), so
// moving the object moves the shape with no extra call.
//
//   center   offset of the shape in the object's local space (scaled with the object)
//   layer    0..31; ray queries pass a mask of the layers they want (see PhysicsWorld)
//
// A ray that starts inside a shape does not hit that shape: a query from inside a body (a mover's
// ground probe from its own feet, say) sees what lies beyond it, not the body itself.
#include <optional>

#include "engine/camera/Ray.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hl {

// Where a ray meets a shape: `distance` world units along the ray, the surface normal there.
struct RayContact {
    float distance = 0.0f;
    Vec3 normal{0, 1, 0};
};

class Collider : public Component {
public:
    Vec3 center{0, 0, 0};
    int layer = 0;

    // The first point where the ray enters the shape, or none (also when it starts inside).
    virtual std::optional<RayContact> IntersectRay(const Ray& ray) const = 0;
    // Centre of the shape in world space.
    Vec3 WorldCenter() const;

    void OnEnabled() override;
    void OnDisabled() override;

protected:
    template <class V>
    void ColliderFields(V& v) {
        v("center", center);
        v("layer", layer);
    }

private:
    friend class PhysicsWorld;
    bool registered_ = false;  // listed by the scene's PhysicsWorld
};

// A box of `size` (full edge lengths, local units) around the centre, turned with the object.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        v("size", size);
    }
    std::optional<RayContact> IntersectRay(const Ray& ray) const override;
};

// A ball; its radius grows with the largest scale of the object's three axes.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        v("radius", radius);
    }
    std::optional<RayContact> IntersectRay(const Ray& ray) const override;
};

// A cylinder with round ends along a local axis (`direction`: 0 x, 1 y, 2 z). `height` is the whole
// length, ends included; below twice the radius it is a ball. The radius scales with the larger of
// the two other axes' scales, the height with the scale along the axis.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }
    std::optional<RayContact> IntersectRay(const Ray& ray) const override;
};

}  // namespace hl
