// The art check: every mesh name the shipped scenes, prefabs and biome catalogue give to a
// renderer has a mesh in data/meshes, and every shipped mesh builds into sound triangles on bones
// the renderer can index.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/render/MeshLibrary.h"
#include "game/GameKinds.h"
#include "game/world/BiomeStorage.h"

namespace hl::game::content {
namespace {

namespace fs = std::filesystem;

// name -> the first file naming it, for the failure message.
using NamedMeshes = std::map<std::string, std::string>;

// Renderer fields anywhere in a scene or prefab file, overrides of prefab instances included.
void CollectRendererMeshes(const Json& value, const std::string& file, NamedMeshes& out) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if ((it.key() == "mesh" || it.key() == "sharedMesh") && it.value().is_string() &&
                !it.value().get<std::string>().empty())
                out.emplace(it.value().get<std::string>(), file);
            CollectRendererMeshes(it.value(), file, out);
        }
    } else if (value.is_array()) {
        for (const Json& element : value) CollectRendererMeshes(element, file, out);
    }
}

class ShippedMeshes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterGameKinds(assetKinds, componentKinds);
        db = std::make_unique<AssetDatabase>(HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds);
        library = std::make_unique<MeshLibrary>(MeshLibrary::Load(*db));
        const fs::path root = HEARTHLINE_SOURCE_DATA_DIR;
        for (const char* folder : {"scenes", "prefabs"})
            for (const auto& entry : fs::recursive_directory_iterator(root / folder))
                if (entry.is_regular_file() && entry.path().extension() == ".json") {
                    const std::string file = fs::relative(entry.path(), root).generic_string();
                    CollectRendererMeshes(ParseJsonFile(entry.path(), file), file, named);
                }
        // A tree node takes its biome's trunk and stump at run time.
        for (const Biome& biome : db->Load<BiomeStorage>("catalogues/biomes.json")->biomes)
            for (const std::string* name : {&biome.TreeBody, &biome.TreeStump})
                named.emplace(*name, "catalogues/biomes.json");
    }
    static void TearDownTestSuite() {
        library.reset();
        db.reset();
    }

    static inline AssetKinds assetKinds;
    static inline ComponentKinds componentKinds;
    static inline std::unique_ptr<AssetDatabase> db;
    static inline std::unique_ptr<MeshLibrary> library;
    static inline NamedMeshes named;
};

TEST_F(ShippedMeshes, EveryMeshTheDataNamesIsInTheLibrary) {
    // The reader itself must see the camp's renderers, or this check proves nothing.
    for (const char* expected : {"hearth_4", "basement", "pine_snow", "oak_stump", "load_detail", "survivor", "rails"})
        EXPECT_TRUE(named.count(expected)) << expected << " not found among the names the data gives";
    for (const auto& [name, file] : named)
        EXPECT_NE(library->Find(name), nullptr) << file << " names mesh \"" << name << "\", which no file of meshes/ defines";
}

TEST_F(ShippedMeshes, EveryShippedMeshBuildsIntoSoundTriangles) {
    ASSERT_GT(library->Size(), 0u);
    for (const std::string& name : library->Names()) {
        SCOPED_TRACE(name + " in " + library->FileOf(name));
        const BuiltMesh& mesh = *library->Find(name);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
        ASSERT_GE(mesh.bones.size(), 1u);
        ASSERT_LE(mesh.bones.size(), kMaxMeshBones);
        for (std::size_t b = 1; b < mesh.bones.size(); ++b) ASSERT_LT(mesh.bones[b].parent, static_cast<int>(b));
        for (const MeshVertex& v : mesh.vertices) {
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            ASSERT_TRUE(v.tint == 0.0f || v.tint == 1.0f);
            ASSERT_GE(v.bone, 0.0f);
            ASSERT_LT(v.bone, static_cast<float>(mesh.bones.size()));
            for (float c : {v.color.r, v.color.g, v.color.b, v.color.a}) {
                ASSERT_GE(c, 0.0f);
                ASSERT_LE(c, 1.0f);
            }
        }
        const Vec3 size = mesh.bounds.Size();
        EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z));
        EXPECT_GT(std::min({size.x, size.y, size.z}), 0.0f);
    }
}

}  // namespace
}  // namespace hl::game::content
