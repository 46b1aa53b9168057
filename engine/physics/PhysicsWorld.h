#pragma once
// PhysicsWorld: the scene's colliders as one thing to cast rays into and to tap. It makes itself
// the scene's PhysicsWorld service when constructed (taking in the colliders already active) and
// withdraws when destroyed; construct it after its scene and destroy it first, as the tween
// manager. Colliders join while active and enabled and leave when disabled or destroyed.
//
// Queries look at the colliders' current transforms, so they are legal at any time, inside a frame
// or outside. Of hits at the same distance the collider that joined first wins. Main thread only.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/camera/Ray.h"
#include "engine/core/Math.h"

namespace hl {

class Camera;
class Collider;
class GameObject;
class Scene;

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};   // world
    Vec3 normal{0, 1, 0};  // unit, world
    float distance = 0.0f; // world units from the ray's origin
};

// A component that wants taps on its object's colliders derives from this too:
//     class Survivor : public Component, public TapReceiver { void OnTapped(const RaycastHit&) override; };
class TapReceiver {
public:
    virtual void OnTapped(const RaycastHit& hit) = 0;

protected:
    ~TapReceiver() = default;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The nearest collider the ray enters within maxDistance (world units), among those whose layer
    // is in `layerMask`. Colliders on `ignore` or below it are passed over.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kUnlimited, std::uint32_t layerMask = kAllLayers,
                                      const GameObject* ignore = nullptr) const;
    // The nearest collider under a screen pixel (top-left origin, y down), between the camera's near
    // and far planes.
    std::optional<RaycastHit> PickFromScreen(const Camera& camera, Vec2 pixel, std::uint32_t layerMask = kAllLayers) const;
    // A tap on the world: picks under the pixel and calls OnTapped on every active and enabled
    // TapReceiver component of the hit collider's object, in component order. The caller hands over
    // only taps the interface did not catch. Returns what was hit, if anything.
    std::optional<RaycastHit> Tap(const Camera& camera, Vec2 pixel, std::uint32_t layerMask = kAllLayers);

    // Colliders taking part, in joining order.
    const std::vector<Collider*>& Colliders() const { return colliders_; }

private:
    friend class Collider;
    void Add(Collider& collider);
    void Remove(Collider& collider);

    Scene& scene_;
    std::vector<Collider*> colliders_;
};

}  // namespace hl
