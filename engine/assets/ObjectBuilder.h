#pragma once
// ObjectBuilder: assembles object trees from their JSON description, dormant (no life-cycle
// callbacks), for the scene loader, prefab instantiation and prefab checking. Internal to the
// assets folder.
//
// Use: Build* for each tree, ResolveReferences() once everything of the file exists, then the caller
// settles the database and births the roots. If anything throws, DestroyBuilt() removes what exists.
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/assets/LoadError.h"
#include "engine/assets/ObjectScope.h"

namespace hl {

class AssetDatabase;
class GameObject;
class Prefab;
class ReadContext;
class Scene;

// Objects one builder makes at most (one scene load or one prefab instantiation); the largest
// the game has is a few hundred.
inline constexpr std::size_t kMaxObjectsPerLoad = 100'000;

class ObjectBuilder {
public:
    ObjectBuilder(Scene& scene, AssetDatabase& database) : scene_(scene), database_(database) {}

    // One object (or prefab instance) as described at the context's current place.
    GameObject* BuildObject(const Json& description, GameObject* parent, ReadContext& ctx);
    // A copy of the prefab's root; its references resolve inside the copy.
    GameObject* BuildPrefab(const Prefab& prefab, GameObject* parent);
    // A scope for references whose paths start at top-level objects (a scene file).
    ObjectScope& NewSceneScope() { return scopes_.emplace_back(); }

    void ResolveReferences();
    // Every prefab this builder assembled in full (once ResolveReferences has returned, each was
    // read and resolved exactly as checking it alone would).
    const std::vector<const Prefab*>& PrefabsBuilt() const { return prefabsBuilt_; }
    // Destroys everything this builder created.
    void DestroyBuilt();

private:
    GameObject* BuildPlain(const Json& description, GameObject* parent, ReadContext& ctx);
    GameObject* BuildInstance(const Json& description, GameObject* parent, ReadContext& ctx);
    void ReadComponents(const Json& list, GameObject& object, ReadContext& ctx);
    void ReadTransform(const Json& transform, GameObject& object, ReadContext& ctx);
    GameObject* NewObject(std::string name, GameObject* parent);

    Scene& scene_;
    AssetDatabase& database_;
    std::deque<ObjectScope> scopes_;  // deque: scopes are referred to by address while building
    std::vector<const Prefab*> expanding_;
    std::vector<const Prefab*> prefabsBuilt_;
    std::vector<GameObject*> builtRoots_;  // built objects whose parent was not built here
    std::unordered_set<GameObject*> built_;
    std::size_t objectsBuilt_ = 0;
    std::string firstFile_;  // the file the load began with, for the object bound's message
};

}  // namespace hl
