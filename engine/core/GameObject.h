#pragma once
// GameObject: a named node of the scene with a Transform and components. Objects are created and
// destroyed only through their Scene, which owns them.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace hl {

class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    // Showing or hiding: runs OnEnabled/OnDisabled (and OnCreated the first time) below it.
    void SetActive(bool active);
    // Requested for destruction (the object still exists until the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested_; }

    // Adds a component. On a live, active object the component is created and enabled at once.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    // First component of type T (or derived) in order, or null. Components are only ever added,
    // so each answer is kept until the next one comes: the interface's walks ask every widget
    // for several types every frame, and a failed cast is the dearest one.
    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const FoundComponent& f : found_)
            if (f.type == type) return static_cast<T*>(f.found);
        T* answer = nullptr;
        for (auto& c : components_)
            if ((answer = dynamic_cast<T*>(c.get()))) break;
        if (found_.size() < kMostFoundTypes) found_.push_back({type, answer});
        return answer;
    }
    // This object first, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Child by path "a/b/c" below this object, or null.
    GameObject* Find(const std::string& path) const;
    // Path from the scene root: "Root/Child/Leaf".
    std::string Path() const;
    // The same, written over `path`.
    void WritePath(std::string& path) const;

    const Lifetime& GetLifetime() const { return life_; }

private:
    friend class Scene;
    friend class Component;
    void Attach(std::unique_ptr<Component> component);

    struct FoundComponent {
        const std::type_info* type;
        void* found;  // a T*, or null when the object has none
    };
    static constexpr std::size_t kMostFoundTypes = 12;

    Scene& scene_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<FoundComponent> found_;  // GetComponent's answers, forgotten when a component comes
    bool activeSelf_ = true;
    bool born_ = false;  // false while a loader is still assembling it
    bool destroyRequested_ = false;
    std::size_t sceneIndex_ = 0;
    Lifetime life_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children())
        if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) return out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_.Children()) {
        auto sub = child->gameObject().GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

}  // namespace hl
