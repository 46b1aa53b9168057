/*
 * Turns a scene file into live objects in two stages: a fallible one that builds, links and
 * settles inside one try block, then a birth pass. The document's outer form is checked before the
 * builder exists, so those errors have nothing to undo. One context and one scope serve all
 * objects of the file.
 */
#include "engine/assets/SceneLoader.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldValues.h"
#include "engine/assets/ObjectBuilder.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/Scene.h"

namespace hl {

std::vector<GameObject*> SceneLoader::Load(Scene& scene, const std::string& path) {
    std::string file = database_.NormalizePath(path, path, "/");
    Json document = ParseJsonFile(database_.Root() / file, file);
    if (!document.is_object())
        throw LoadError(file, "/", "expected an object with a \"kind\", got " + DescribeJsonType(document));
    auto kind = document.find("kind");
    if (kind == document.end()) throw LoadError(file, "/", "missing \"kind\"");
    // A kind that is not a string, such as 3, also compares unequal and is reported through
    // dump().
    if (*kind != "Scene")
        throw LoadError(file, "/kind", "expected \"Scene\", got " + kind->dump() + " (only scene files load as scenes)");
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "kind" && it.key() != "objects")
            throw LoadError(file, "/" + it.key(), "unknown member \"" + it.key() + "\" (a scene has \"kind\" and \"objects\")");

    ObjectBuilder builder(scene, database_);
    ObjectScope& scope = builder.NewSceneScope();
    ReadContext ctx(file, &database_, &scope, &database_.Components());
    std::vector<GameObject*> roots;
    try {
        // "objects" may be absent: the scene then gains nothing and the result is empty.
        if (auto objects = document.find("objects"); objects != document.end()) {
            auto step = ctx.At("objects");
            RequireArray(*objects, ctx);
            RequireListLength(objects->size(), ctx);
            for (std::size_t i = 0; i < objects->size(); ++i) {
                auto at = ctx.At(i);
                GameObject* root = builder.BuildObject((*objects)[i], nullptr, ctx);
                scope.AddRoot(root);
                roots.push_back(root);
            }
        }
        // Runs after the loop because object 0 may refer to a root that is only added to the scope
        // at a later index.
        builder.ResolveReferences();
        database_.MarkAssembled(builder.PrefabsBuilt());
        database_.Settle();
    } catch (...) {
        // Objects go before the rollback, since their fields may already point at assets it
        // forgets.
        builder.DestroyBuilt();
        database_.Rollback();
        RethrowAsLoadError(file);
    }
    for (GameObject* root : roots) scene.Birth(root);
    return roots;
}

}  // namespace hl
