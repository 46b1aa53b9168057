#pragma once
// ObjectScope: where the object paths of one file's references start, and the references that wait
// for that file's whole tree to exist before they can be resolved.
//
//   scene file   "Camp/Hearth" starts at one of the roots the file created
//   prefab       "Body/Hand" starts below the prefab's root; "" or "." is the root itself
//
// A reference is recorded while fields are read and resolved by ResolveAll once every object of the
// file exists, so objects may point forwards and at each other.
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace hl {

class Component;
class ComponentKinds;
class GameObject;

// Sets the C++ reference once its object (and, if the data names one, its component) is found.
// Returns false when the object holds nothing of the type the field needs.
using ObjectRefAssign = std::function<bool(GameObject& object, Component* namedComponent)>;

struct PendingObjectRef {
    std::string file;           // for the error message
    std::string where;          // JSON pointer of the field
    std::string objectPath;     // "Camp/Hearth"
    std::string componentKind;  // "" when the data names no component
    std::type_index wanted;     // GameObject, Transform or the component class the field holds
    ObjectRefAssign assign;
};

class ObjectScope {
public:
    // Paths start at the given roots (a scene file's top-level objects).
    void AddRoot(GameObject* root) { roots_.push_back(root); }
    // Paths start below `root` (a prefab's root or a prefab instance's root).
    void SetPrefabRoot(GameObject* root) { prefabRoot_ = root; }

    GameObject* Find(const std::string& path) const;
    void Defer(PendingObjectRef ref) { pending_.push_back(std::move(ref)); }
    // Resolves and clears every recorded reference; the first that fails throws LoadError.
    // `kinds` names components in the data ("component": "Kind"); may be null when none is named.
    void ResolveAll(const ComponentKinds* kinds);

private:
    std::vector<GameObject*> roots_;
    GameObject* prefabRoot_ = nullptr;
    std::vector<PendingObjectRef> pending_;
};

}  // namespace hl
