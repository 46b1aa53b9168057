/*
 * Switches objects on and off, attaches components, and finds or spells out paths by walking
 * transforms. Creation and enabling wait until an object is both born and active up to its root;
 * the Scene then runs the callbacks. Until then, changes here only record state for Scene::Birth
 * to act on.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace hl {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    if (!born_) {
        activeSelf_ = active;
        return;
    }
    // Under an inactive parent both answers are false, so only the flag changes and no callback
    // runs.
    bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    bool nowActive = ActiveInHierarchy();
    if (wasActive && !nowActive) scene_.Deactivate(*this);
    if (!wasActive && nowActive) scene_.Activate(*this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    c->transform_ = &transform_;
    c->scene_ = &scene_;
    components_.push_back(std::move(component));
    // Kept answers may include a null for the very type now added, so they are dropped.
    found_.clear();
    scene_.Register(c);
    if (born_ && ActiveInHierarchy()) {
        c->created_ = true;
        c->OnCreated();
        // OnCreated may have switched the object off, or already got this component running, so
        // both are checked again.
        if (c->enabled_ && !c->running_ && ActiveInHierarchy()) scene_.RunEnable(*c);
    }
}

GameObject* GameObject::Find(const std::string& path) const {
    const GameObject* at = this;
    std::size_t start = 0;
    while (at && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        for (Transform* child : at->transform_.Children())
            if (child->gameObject().Name() == part && !child->gameObject().destroyRequested_) {
                next = &child->gameObject();
                break;
            }
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
    std::string path;
    WritePath(path);
    return path;
}

void GameObject::WritePath(std::string& path) const {
    // Sized first and written from the leaf backwards: no new string per level, and none at all
    // when `path` already has the room. The autoplayer reads a path for every widget it sees.
    std::size_t length = name_.size();
    for (const Transform* t = transform_.Parent(); t; t = t->Parent()) length += t->gameObject().Name().size() + 1;
    // For "Root/Child/Leaf" the length is 4 + 6 + 5 = 15: Leaf is copied at 11, Child at 5 and
    // Root at 0, leaving the filled slashes at 10 and 4.
    path.assign(length, '/');
    std::size_t end = length;
    for (const Transform* t = &transform_; t; t = t->Parent()) {
        const std::string& name = t->gameObject().Name();
        end -= name.size();
        name.copy(path.data() + end, name.size());
        if (end > 0) --end;  // the slash before it, already in place
    }
}

}  // namespace hl
