#pragma once
// SceneLoader: reads a scene file into a Scene.
//
// File form: { "kind": "Scene", "objects": [ ...objects... ] }; docs/data-format.md describes the
// object form. The whole tree is assembled dormant, object references are resolved (paths start at
// the file's top-level objects), referenced assets are loaded, and only then is each top-level
// object born, so every OnCreated sees its fields and references set.
//
// A file that fails to load leaves the scene as it was: whatever was built is destroyed and the
// assets first loaded for it are forgotten.
#include <string>
#include <vector>

namespace hl {

class AssetDatabase;
class GameObject;
class Scene;

class SceneLoader {
public:
    explicit SceneLoader(AssetDatabase& database) : database_(database) {}

    // `path` is relative to the database's data folder. Returns the new top-level objects in file
    // order. Throws LoadError.
    std::vector<GameObject*> Load(Scene& scene, const std::string& path);

private:
    AssetDatabase& database_;
};

}  // namespace hl
