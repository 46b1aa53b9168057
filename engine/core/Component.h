#pragma once
// Component: behaviour attached to a GameObject. The scene calls the life-cycle hooks:
//
//   OnCreated       once, the first time the object is active in the hierarchy
//   OnEnabled       each time the component becomes active and enabled (right after OnCreated)
//   OnFirstUpdate   once, at the start of the first frame in which it is active and enabled,
//                   before any component's OnUpdate of that frame
//   OnUpdate        every frame while active and enabled
//   OnDisabled      each time it stops being active and enabled, and before OnDestroyed
//   OnDestroyed     once, at the end of the frame in which its object was destroyed (only if
//                   OnCreated ran)
//   OnApplicationPause(paused), OnApplicationQuit   to every created component
//
// A component belongs to exactly one object and is owned by it.
#include <cstddef>
#include <string>

#include "engine/core/Ref.h"

namespace hl {

class GameObject;
class Scene;
class Transform;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    // Kept from the owner when the component is attached: asked all the time, never changed.
    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    // The component's own switch; it runs only when also active in the hierarchy.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // OnEnabled ran and OnDisabled has not since. The same answer as IsActiveAndEnabled except
    // while an activation is being passed down the tree, and without walking up the parents.
    bool Running() const { return running_; }
    bool WasCreated() const { return created_; }

    const Lifetime& GetLifetime() const { return life_; }

    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnFirstUpdate() {}
    // The base has nothing to do each frame and says so: the scene stops calling a component
    // that kept this one, so the frame visits only components that update. An override must not
    // call it (debug builds stop there): the scene would take the override for idle too.
    virtual void OnUpdate();
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner_ = nullptr;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    bool enabled_ = true;        // the component's own flag
    bool created_ = false;       // OnCreated has run
    bool running_ = false;       // OnEnabled ran without a matching OnDisabled
    bool started_ = false;       // OnFirstUpdate has run
    bool destroyed_ = false;     // OnDestroyed has run
    bool startListed_ = false;   // in the scene's list of components waiting for OnFirstUpdate
    bool updateListed_ = false;  // in the scene's list of components it updates each frame
    bool idleUpdate_ = false;    // its OnUpdate is the base's
    std::size_t sceneIndex_ = 0;
    Lifetime life_;
};

}  // namespace hl
