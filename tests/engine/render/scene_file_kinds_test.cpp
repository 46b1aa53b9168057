// The camera, effect, physics and render kinds as a scene file names them: every field is read
// into the right place, references resolve, and a shared material file is one material.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraKinds.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Scene.h"
#include "engine/fx/FxKinds.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsKinds.h"
#include "engine/render/RenderKinds.h"
#include "engine/render/Renderer.h"
#include "tests/engine/store/TempDirectory.h"

namespace hl::test {
namespace {

// The order of objects and components matters: Beast is object 3 and its CharacterMover component
// 1, and the mistyped field test expects exactly those indices. FollowCam refers to Train/CamPos,
// which appears later, so the reference cannot be resolved while objects are still being read in
// order. Train and Tree name the same material file.
constexpr const char* kScene = R"({
  "kind": "Scene",
  "objects": [
    { "name": "Camera", "components": [
        { "kind": "Camera", "fields": { "orthographicSize": 14, "nearClipPlane": 1, "farClipPlane": 200,
                                        "backgroundColor": [0.1, 0.2, 0.3, 1] } },
        { "kind": "CameraBrain" } ] },
    { "name": "FollowCam", "components": [
        { "kind": "VirtualCamera", "fields": { "Priority": 0, "Follow": { "object": "Train/CamPos" },
                                               "followOffset": [0, 2, -3], "followRotation": true,
                                               "orthographicSize": 24 } } ] },
    { "name": "Train", "children": [ { "name": "CamPos" } ], "components": [
        { "kind": "BoxCollider", "fields": { "center": [0, 1, 0], "layer": 2, "size": [3, 2, 10] } },
        { "kind": "MeshRenderer", "fields": { "mesh": "train_car", "material": "materials/iron.json" } } ] },
    { "name": "Beast", "components": [
        { "kind": "CapsuleCollider", "fields": { "radius": 1.5, "height": 4, "direction": 2 } },
        { "kind": "CharacterMover", "fields": { "gravity": 20, "groundHeight": -1, "useGroundColliders": false,
                                                "groundLayerMask": 6, "stepOffset": 0.5 } } ] },
    { "name": "Tree", "components": [
        { "kind": "SphereCollider", "fields": { "radius": 0.75 } },
        { "kind": "SkinnedMesh", "fields": { "sharedMesh": "pine_snow", "material": "materials/iron.json",
                                             "visible": false } },
        { "kind": "ParticleSystem", "fields": { "duration": 0.8, "looping": true, "burstCount": 4,
                                                "startColor": [1, 0.5, 0, 1], "maxParticles": 12 } } ] }
  ]
})";

// Written to materials/iron.json, the path both renderers in kScene use.
constexpr const char* kIron = R"({ "kind": "Material", "fields": { "color": [0.3, 0.3, 0.35, 1], "mainTexture": "iron" } })";

// Everything needed to load one scene from a directory of its own. Members are destroyed in
// reverse order: the scene goes first, then the database, then the registered kinds, and the
// directory with its files last. Keep that order when adding a member.
struct SceneFile {
    // Registers the kinds before any load, so that the names in kScene are known. Only the render
    // kinds are also given the asset kinds, as Material is loaded from a file of its own.
    SceneFile() {
        RegisterCameraKinds(components);
        RegisterFxKinds(components);
        RegisterPhysicsKinds(components);
        RegisterRenderKinds(assets, components);
        // An ofstream does not create missing directories; without this line the material would
        // silently not be written.
        std::filesystem::create_directories(dir / "materials");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before anything reads it.
        std::ofstream(dir / "materials/iron.json") << kIron;
    }
    // Writes the text as scene.json, builds a database over the directory and loads into the scene
    // member. The tests ignore the returned objects and look them up by name in the scene.
    std::vector<GameObject*> Load(const std::string& text) {
        std::ofstream(dir / "scene.json") << text;
        // emplace destroys the database of an earlier call, so references into that one end here.
        AssetDatabase& db = database.emplace(dir.Path(), assets, components);
        return SceneLoader(db).Load(scene, "scene.json");
    }

    testing::TempDirectory dir;
    AssetKinds assets;
    ComponentKinds components;
    std::optional<AssetDatabase> database;
    Scene scene;
};

TEST(SceneFileKinds, EveryFieldLandsWhereTheComponentReadsIt) {
    SceneFile f;
    f.Load(kScene);
    auto* camera = f.scene.Find("Camera")->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 14);
    EXPECT_FLOAT_EQ(camera->NearClipPlane(), 1);
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 200);
    // The parentheses around Color are needed: EXPECT_EQ is a macro, and the commas inside the
    // braces would otherwise split its arguments.
    EXPECT_EQ(camera->backgroundColor, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_NE(f.scene.Find("Camera")->GetComponent<CameraBrain>(), nullptr);

    auto* follow = f.scene.Find("FollowCam")->GetComponent<VirtualCamera>();
    // Compares addresses, so Follow must point at the transform of the very object in the scene,
    // not at an equal one.
    EXPECT_EQ(follow->Follow.Get(), &f.scene.Find("Train/CamPos")->transform());
    EXPECT_EQ(follow->followOffset, Vec3(0, 2, -3));
    EXPECT_TRUE(follow->followRotation);
    EXPECT_FLOAT_EQ(follow->orthographicSize, 24);

    auto* box = f.scene.Find("Train")->GetComponent<BoxCollider>();
    EXPECT_EQ(box->center, Vec3(0, 1, 0));
    EXPECT_EQ(box->layer, 2);
    EXPECT_EQ(box->size, Vec3(3, 2, 10));
    auto* capsule = f.scene.Find("Beast")->GetComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->radius, 1.5f);
    EXPECT_FLOAT_EQ(capsule->height, 4);
    EXPECT_EQ(capsule->direction, 2);
    EXPECT_FLOAT_EQ(f.scene.Find("Tree")->GetComponent<SphereCollider>()->radius, 0.75f);

    auto* mover = f.scene.Find("Beast")->GetComponent<CharacterMover>();
    EXPECT_FLOAT_EQ(mover->gravity, 20);
    EXPECT_FLOAT_EQ(mover->groundHeight, -1);
    EXPECT_FALSE(mover->useGroundColliders);
    EXPECT_EQ(mover->groundLayerMask, 6u);
    EXPECT_FLOAT_EQ(mover->stepOffset, 0.5f);

    auto* fx = f.scene.Find("Tree")->GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(fx->duration, 0.8f);
    EXPECT_TRUE(fx->looping);
    EXPECT_EQ(fx->burstCount, 4);
    EXPECT_EQ(fx->startColor, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(fx->maxParticles, 12);

    auto* car = f.scene.Find("Train")->GetComponent<MeshRenderer>();
    auto* tree = f.scene.Find("Tree")->GetComponent<SkinnedMesh>();
    EXPECT_EQ(car->mesh, "train_car");
    EXPECT_EQ(tree->SharedMesh(), "pine_snow");
    EXPECT_FALSE(tree->visible);
    // Must hold before the lines below: two null materials would compare equal and prove nothing,
    // and the last checks dereference the pointer.
    ASSERT_NE(car->SharedMaterial(), nullptr);
    EXPECT_EQ(car->SharedMaterial(), tree->SharedMaterial());  // one file, one material
    EXPECT_EQ(car->SharedMaterial()->mainTexture, "iron");
    // The path is the one written in the scene, relative to the database's directory.
    EXPECT_EQ(car->SharedMaterial()->AssetPath(), "materials/iron.json");
}

// An unknown field must stop the load rather than be skipped, or a typing mistake would quietly
// leave the component at its default.
TEST(SceneFileKinds, AMistypedFieldNamesTheFileAndThePlace) {
    SceneFile f;
    std::string text = kScene;
    // 12 is the length of stepOffset with its two quotes. The key occurs once in kScene, so the
    // first match is the one in the CharacterMover.
    text.replace(text.find("\"stepOffset\""), 12, "\"stepOfset\"");
    try {
        f.Load(text);
        FAIL() << "loaded a scene with an unknown field";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.File(), "scene.json");
        // Object 3 is Beast and component 1 its CharacterMover, both counted from 0; the last step
        // is the key as misspelt in the file.
        EXPECT_EQ(e.Where(), "/objects/3/components/1/fields/stepOfset");
    }
}

}  // namespace
}  // namespace hl::test
