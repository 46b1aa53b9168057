/*
 * Makes a live copy of a prefab in a scene. Both Instantiate overloads go through Build and differ
 * only in the pose they apply to the root; if a step before the birth throws, Build undoes the
 * objects, then the database's part.
 */
#include "engine/assets/Prefab.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ObjectBuilder.h"
#include "engine/core/Scene.h"

namespace hl {

namespace {

template <class Pose>
GameObject* Build(Scene& scene, const Prefab& prefab, GameObject* parent, Pose&& pose) {
    AssetDatabase& database = prefab.Database();
    ObjectBuilder builder(scene, database);
    GameObject* root = nullptr;
    try {
        root = builder.BuildPrefab(prefab, parent);
        pose(*root);
        builder.ResolveReferences();
        database.Settle();
    } catch (...) {
        builder.DestroyBuilt();
        database.Rollback();
        RethrowAsLoadError(prefab.AssetPath());
    }
    // Birth comes last, so the tree is complete, posed and has its references set before it goes
    // live.
    scene.Birth(root);
    return root;
}

}  // namespace

GameObject* Instantiate(Scene& scene, const Prefab& prefab, GameObject* parent, const Vec3& position,
                        const Quat& rotation) {
    return Build(scene, prefab, parent,
                 [&](GameObject& root) { root.transform().SetPositionAndRotation(position, rotation); });
}

GameObject* Instantiate(Scene& scene, const Prefab& prefab, GameObject* parent) {
    return Build(scene, prefab, parent, [](GameObject&) {});
}

}  // namespace hl
