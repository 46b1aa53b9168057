/*
 * Builds dormant object trees from JSON by recursion. BuildObject sends a description to
 * BuildPlain, which makes one object and recurses into its children, or to BuildInstance, which
 * acquires a prefab and has BuildPrefab call BuildObject on the prefab's root. NewObject records
 * what was made so that DestroyBuilt can undo it. References wait in a scope per prefab or scene
 * file, so ResolveReferences must come after the building. Bad input throws through ctx, which
 * carries the file and the JSON path being read.
 */
#include "engine/assets/ObjectBuilder.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/Scene.h"

namespace hl {

namespace {

// Catches misspelt members, which would otherwise be ignored. For "pos" in a transform the error
// points at that member and reads: unknown member "pos" (a transform takes position, rotation,
// scale).
void RejectMembersOutside(const Json& object, std::initializer_list<std::string_view> allowed, const char* what,
                          ReadContext& ctx) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
            auto step = ctx.At(it.key());
            std::string list;
            for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            ctx.Fail("unknown member \"" + it.key() + "\" (" + what + " takes " + list + ")");
        }
}

}  // namespace

// A null parent, or one from outside this builder, makes the object a top. If A is built under an
// outside object and B under A, only A enters builtRoots_.
GameObject* ObjectBuilder::NewObject(std::string name, GameObject* parent) {
    GameObject* object = scene_.CreateDormant(std::move(name), parent);
    // Only the tops of what this builder made need destroying; the rest goes with them.
    if (!parent || !built_.count(parent)) builtRoots_.push_back(object);
    built_.insert(object);
    return object;
}

GameObject* ObjectBuilder::BuildObject(const Json& description, GameObject* parent, ReadContext& ctx) {
    if (firstFile_.empty()) firstFile_ = ctx.File();
    RequireObject(description, ctx);
    // The presence of the member decides, not its value: "prefab": null still goes to
    // BuildInstance, which rejects it as not a string.
    return description.contains("prefab") ? BuildInstance(description, parent, ctx)
                                          : BuildPlain(description, parent, ctx);
}

GameObject* ObjectBuilder::BuildPlain(const Json& description, GameObject* parent, ReadContext& ctx) {
    RejectMembersOutside(description, {"name", "active", "transform", "components", "children"}, "an object", ctx);
    auto name = description.find("name");
    if (name == description.end()) ctx.Fail("missing \"name\"");
    std::string objectName;
    {
        auto step = ctx.At("name");
        objectName = ReadString(*name, ctx);
    }
    // Prefab instances multiply: a prefab of a hundred instances of a prefab of a hundred objects
    // is small text and ten thousand objects. Count what one load makes, whatever the nesting.
    if (++objectsBuilt_ > kMaxObjectsPerLoad)
        ctx.Fail("expected at most " + std::to_string(kMaxObjectsPerLoad) + " objects in one load of " + firstFile_ +
                 " (counting those of prefab instances), found more");
    // The count is checked before creation: object 100,000 is still made, while the 100,001st
    // fails with nothing new in the scene. The object must exist before its children, which take
    // it as their parent.
    GameObject* object = NewObject(std::move(objectName), parent);
    if (auto active = description.find("active"); active != description.end()) {
        auto step = ctx.At("active");
        object->SetActive(ReadBool(*active, ctx));
    }
    if (auto transform = description.find("transform"); transform != description.end()) {
        auto step = ctx.At("transform");
        ReadTransform(*transform, *object, ctx);
    }
    if (auto components = description.find("components"); components != description.end()) {
        auto step = ctx.At("components");
        ReadComponents(*components, *object, ctx);
    }
    if (auto children = description.find("children"); children != description.end()) {
        auto step = ctx.At("children");
        RequireArray(*children, ctx);
        RequireListLength(children->size(), ctx);
        for (std::size_t i = 0; i < children->size(); ++i) {
            auto at = ctx.At(i);
            BuildObject((*children)[i], object, ctx);
        }
    }
    return object;
}

GameObject* ObjectBuilder::BuildInstance(const Json& description, GameObject* parent, ReadContext& ctx) {
    RejectMembersOutside(description, {"prefab", "name", "active", "transform"}, "a prefab instance", ctx);
    const Prefab* prefab = nullptr;
    {
        auto step = ctx.At("prefab");
        // The const operator[] requires the key to exist; BuildObject has established that with
        // contains.
        const Json& path = description["prefab"];
        if (!path.is_string()) ctx.FailType("a prefab path string", path);
        DataAsset* asset = ctx.AcquireAsset(path, typeid(Prefab));
        prefab = dynamic_cast<const Prefab*>(asset);
        if (!prefab) FailAssetKind(*asset, typeid(Prefab), ctx);
        // expanding_ is the chain of prefabs being built right now, not every prefab met so far.
        // If A holds B and B holds A, the chain is A, B when A turns up again, and the build fails
        // instead of recursing without end. Two sibling instances of A pass, since BuildPrefab
        // pops A after each.
        if (std::find(expanding_.begin(), expanding_.end(), prefab) != expanding_.end())
            ctx.Fail("prefab \"" + prefab->AssetPath() + "\" contains an instance of itself");
    }
    GameObject* object = BuildPrefab(*prefab, parent);
    // The instance's own members override the prefab root's.
    if (auto name = description.find("name"); name != description.end()) {
        auto step = ctx.At("name");
        object->SetName(ReadString(*name, ctx));
    }
    if (auto active = description.find("active"); active != description.end()) {
        auto step = ctx.At("active");
        object->SetActive(ReadBool(*active, ctx));
    }
    // ReadTransform sets just the members present, so an instance that gives only a position keeps
    // the rotation and scale of the prefab's root.
    if (auto transform = description.find("transform"); transform != description.end()) {
        auto step = ctx.At("transform");
        ReadTransform(*transform, *object, ctx);
    }
    return object;
}

// Each call opens its own scope, so two copies of one prefab resolve their references separately.
// The new context carries the prefab's path, so errors inside it name the prefab and not the file
// that holds the instance.
GameObject* ObjectBuilder::BuildPrefab(const Prefab& prefab, GameObject* parent) {
    expanding_.push_back(&prefab);
    prefabsBuilt_.push_back(&prefab);
    ObjectScope& scope = scopes_.emplace_back();
    ReadContext ctx(prefab.AssetPath(), &database_, &scope, &database_.Components());
    auto step = ctx.At("root");
    GameObject* root = BuildObject(prefab.Root(), parent, ctx);
    scope.SetPrefabRoot(root);
    expanding_.pop_back();
    return root;
}

void ObjectBuilder::ReadTransform(const Json& transform, GameObject& object, ReadContext& ctx) {
    RequireObject(transform, ctx);
    RejectMembersOutside(transform, {"position", "rotation", "scale"}, "a transform", ctx);
    Transform& t = object.transform();
    if (auto p = transform.find("position"); p != transform.end()) {
        auto step = ctx.At("position");
        Vec3 v;
        ReadFloats(*p, ctx, &v.x, 3);
        t.SetLocalPosition(v);
    }
    if (auto r = transform.find("rotation"); r != transform.end()) {
        auto step = ctx.At("rotation");
        Vec3 degrees;
        ReadFloats(*r, ctx, &degrees.x, 3);
        t.SetLocalEulerAngles(degrees);
    }
    if (auto s = transform.find("scale"); s != transform.end()) {
        auto step = ctx.At("scale");
        Vec3 v;
        ReadFloats(*s, ctx, &v.x, 3);
        t.SetLocalScale(v);
    }
}

void ObjectBuilder::ReadComponents(const Json& list, GameObject& object, ReadContext& ctx) {
    RequireArray(list, ctx);
    RequireListLength(list.size(), ctx);
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto at = ctx.At(i);
        const Json& entry = list[i];
        RequireObject(entry, ctx);
        RejectMembersOutside(entry, {"kind", "enabled", "fields"}, "a component", ctx);
        auto kindIt = entry.find("kind");
        if (kindIt == entry.end()) ctx.Fail("missing \"kind\"");
        const ComponentKind* kind = nullptr;
        {
            auto step = ctx.At("kind");
            std::string name = ReadString(*kindIt, ctx);
            kind = database_.Components().Find(name);
            if (!kind) ctx.Fail("unknown component kind \"" + name + "\"");
        }
        // The kind has been found by now, so an unknown name adds nothing. If a later read throws,
        // the component goes with its object in DestroyBuilt.
        Component* component = object.AddComponent(kind->create());
        if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
            auto step = ctx.At("enabled");
            component->SetEnabled(ReadBool(*enabled, ctx));
        }
        if (auto fields = entry.find("fields"); fields != entry.end()) {
            auto step = ctx.At("fields");
            kind->read(*component, *fields, ctx);
        }
    }
}

// Scopes run in the order they were opened, an outer prefab before those nested in it. The first
// reference that fails throws and leaves the later scopes unresolved.
void ObjectBuilder::ResolveReferences() {
    for (ObjectScope& scope : scopes_) scope.ResolveAll(&database_.Components());
}

// Takes the latest trees first. Clearing both records drops the pointers to destroyed objects and
// makes a second call do nothing.
void ObjectBuilder::DestroyBuilt() {
    for (auto it = builtRoots_.rbegin(); it != builtRoots_.rend(); ++it) scene_.DestroyImmediate(*it);
    builtRoots_.clear();
    built_.clear();
}

}  // namespace hl
