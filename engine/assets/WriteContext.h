#pragma once
// WriteContext: what the field writer needs to turn references back into data. Object references
// are written as paths from `refRoot` (a prefab root) or, without one, from the scene roots.
#include <string>

#include "engine/assets/LoadError.h"

namespace hl {

class Component;
class ComponentKinds;
class GameObject;

class WriteContext {
public:
    explicit WriteContext(const GameObject* refRoot = nullptr, const ComponentKinds* components = nullptr)
        : refRoot_(refRoot), components_(components) {}

    // {"object": path} plus "component": kind when `component` is set and its kind is registered;
    // null for a null object.
    Json ObjectRef(const GameObject* object, const Component* component) const;

private:
    const GameObject* refRoot_;
    const ComponentKinds* components_;
};

}  // namespace hl
