#pragma once
// Prefab: a template object tree kept as data ({ "kind": "Prefab", "root": {...} }) and copied into
// a scene on demand. It is a data asset, so components hold `const Prefab*` fields like any other
// asset reference. The database checks a prefab when it loads it by assembling it once into a
// scratch scene, so bad data fails at load time and not at the first spawn.
#include "engine/assets/DataAsset.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Math.h"

namespace hl {

class AssetDatabase;
class GameObject;
class Scene;

class Prefab final : public DataAsset {
public:
    // The "root" object as authored.
    const Json& Root() const { return root_; }
    AssetDatabase& Database() const { return *database_; }

private:
    friend class AssetDatabase;
    Json root_;
    AssetDatabase* database_ = nullptr;
};

// Builds a copy of `prefab` under `parent` (null: a new root) with its references resolved inside
// the copy, then brings it to life at once: on an active parent every component of the copy is
// created and enabled before this returns. `position` and `rotation` are the copy's world pose;
// its scale is the prefab's. Legal inside a frame. Throws LoadError (leaving nothing behind) only
// if the data changed since the prefab was checked.
GameObject* Instantiate(Scene& scene, const Prefab& prefab, GameObject* parent, const Vec3& position,
                        const Quat& rotation);
// As above, keeping the prefab root's own local pose.
GameObject* Instantiate(Scene& scene, const Prefab& prefab, GameObject* parent = nullptr);

}  // namespace hl
