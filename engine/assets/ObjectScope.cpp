/*
 * Looks up the object paths of one file and fills in the references its fields left pending.
 * ResolveAll goes through them in the order they were deferred, finds the object, then the
 * component if one is named, and hands both to the reference's assign. A failure is thrown with
 * the file and place recorded in the reference.
 */
#include "engine/assets/ObjectScope.h"

#include "engine/assets/ComponentKinds.h"
#include "engine/assets/LoadError.h"
#include "engine/core/GameObject.h"

namespace hl {

GameObject* ObjectScope::Find(const std::string& path) const {
    if (prefabRoot_) {
        if (path.empty() || path == ".") return prefabRoot_;
        return prefabRoot_->Find(path);
    }
    // For "Camp/Hearth" slash is 4, head is "Camp" and that root searches for "Hearth"; without a
    // slash, head is the whole path. The first root of that name decides: a later one with the
    // same name is not tried.
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (GameObject* root : roots_)
        if (root->Name() == head) return slash == std::string::npos ? root : root->Find(path.substr(slash + 1));
    return nullptr;
}

void ObjectScope::ResolveAll(const ComponentKinds* kinds) {
    std::vector<PendingObjectRef> pending = std::move(pending_);
    pending_.clear();
    for (PendingObjectRef& ref : pending) {
        auto fail = [&](const std::string& problem) { throw LoadError(ref.file, ref.where, problem); };
        GameObject* object = Find(ref.objectPath);
        if (!object) fail("object \"" + ref.objectPath + "\" not found");

        Component* named = nullptr;
        if (!ref.componentKind.empty()) {
            const ComponentKind* kind = kinds ? kinds->Find(ref.componentKind) : nullptr;
            if (!kind) fail("unknown component kind \"" + ref.componentKind + "\"");
            for (const auto& c : object->Components()) {
                const Component& component = *c;
                // The match is exact, so a class derived from the kind's type is passed over. With
                // several matches the first is used.
                if (std::type_index(typeid(component)) != kind->type) continue;
                named = c.get();
                break;
            }
            if (!named) fail("object \"" + ref.objectPath + "\" has no " + ref.componentKind + " component");
        }
        if (!ref.assign(*object, named)) {
            const ComponentKind* wanted = kinds ? kinds->FindByType(ref.wanted) : nullptr;
            std::string wantedName = wanted ? wanted->name : "component of the type this field holds";
            if (named) fail("the " + ref.componentKind + " component of \"" + ref.objectPath + "\" is not a " + wantedName);
            fail("object \"" + ref.objectPath + "\" has no " + wantedName + (wanted ? " component" : ""));
        }
    }
}

}  // namespace hl
