/*
 * Keeps a flat list of collider pointers and answers ray queries by testing them one after
 * another. Tap goes through PickFromScreen, which turns a pixel into a ray for Raycast, so all
 * three share the same filters. A collider's registered_ flag mirrors its presence in colliders_,
 * and Add, Remove and the destructor keep the two in step.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace hl {
namespace {
// Climbs the parent chain starting at the object itself, so the root counts too.
bool IsAtOrBelow(const GameObject& object, const GameObject* root) {
    for (const Transform* t = &object.transform(); t; t = t->Parent())
        if (&t->gameObject() == root) return true;
    return false;
}
}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    scene_.SetService<PhysicsWorld>(this);
    for (Collider* c : scene_.FindAll<Collider>())
        if (c->IsActiveAndEnabled()) Add(*c);
}

PhysicsWorld::~PhysicsWorld() {
    // A collider that outlives this world could not join another with its flag still set, since
    // Add would return early.
    for (Collider* c : colliders_) c->registered_ = false;
    if (scene_.GetService<PhysicsWorld>() == this) scene_.SetService<PhysicsWorld>(nullptr);
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.registered_) return;
    collider.registered_ = true;
    colliders_.push_back(&collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    if (!collider.registered_) return;
    collider.registered_ = false;
    // The flag check above guarantees a match, and erase keeps the joining order that settles ties
    // in Raycast.
    colliders_.erase(std::find(colliders_.begin(), colliders_.end(), &collider));
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& rayIn, float maxDistance, std::uint32_t layerMask,
                                                const GameObject* ignore) const {
    float length = glm::length(rayIn.direction);
    // The negated comparisons also turn away NaN, and a zero direction would divide by zero below.
    if (!(length > 0.0f) || !(maxDistance >= 0.0f)) return std::nullopt;
    // Makes distances world units: with direction (0,0,5), a wall 10 units away reports 10, not 2.
    Ray ray{rayIn.origin, rayIn.direction / length};

    std::optional<RaycastHit> best;
    for (Collider* c : colliders_) {
        // The range test must come first, because shifting by a negative count or by 32 and more
        // is undefined.
        if (c->layer < 0 || c->layer > 31 || !(layerMask & (1u << c->layer))) continue;
        // Requested for destruction: gone for every purpose but the bookkeeping of this frame.
        if (c->gameObject().IsDestroyRequested()) continue;
        if (ignore && IsAtOrBelow(c->gameObject(), ignore)) continue;
        auto contact = c->IntersectRay(ray);
        if (!contact || contact->distance > maxDistance) continue;
        if (best && contact->distance >= best->distance) continue;
        best = RaycastHit{c, ray.GetPoint(contact->distance), contact->normal, contact->distance};
    }
    return best;
}

std::optional<RaycastHit> PhysicsWorld::PickFromScreen(const Camera& camera, Vec2 pixel, std::uint32_t layerMask) const {
    return Raycast(camera.ScreenPointToRay(pixel), camera.FarClipPlane() - camera.NearClipPlane(), layerMask);
}

std::optional<RaycastHit> PhysicsWorld::Tap(const Camera& camera, Vec2 pixel, std::uint32_t layerMask) {
    auto hit = PickFromScreen(camera, pixel, layerMask);
    if (!hit) return hit;
    // Listeners may change the object's components (or destroy it); walk a checked copy.
    std::vector<Ref<Component>> receivers;
    for (auto& c : hit->collider->gameObject().Components())
        if (dynamic_cast<TapReceiver*>(c.get())) receivers.emplace_back(c.get());
    // Each receiver is checked just before its call, so one disabled by an earlier listener is
    // skipped.
    for (auto& r : receivers)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) dynamic_cast<TapReceiver*>(c)->OnTapped(*hit);
    return hit;
}

}  // namespace hl
