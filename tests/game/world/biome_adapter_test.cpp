/*
 * Checks that one game start event dresses the world in the chosen biome: textures in the shared
 * materials, the snow's alpha, tree meshes and the biome's scenery. The fixture owns the catalogue
 * and the materials, and the adapter points straight at them, so a test reads the outcome from its
 * own members. StartGame writes the biome into the global setting and raises the event; whatever a
 * test wants changed in the catalogue or the nodes has to be in place before that call. The
 * scenery fixture adds prefabs loaded from files written for the test.
 */
#include "game/world/BiomeAdapter.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <optional>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Transform.h"
#include "game/core/GameEvents.h"
#include "tests/engine/store/TempDirectory.h"
#include "tests/game/world/resource_fixture.h"

namespace hl::game {
namespace {

// Every texture of a biome is named after the biome and the slot, so a test sees which biome
// filled which material.
Biome MakeBiome(BiomeType type, const std::string& tag) {
    // The names are built from the tag, so "winter" gives "winter_location" and
    // "winter_elevation_1". No two slots share a name, which lets a comparison catch a texture put
    // into the wrong material.
    Biome b;
    b.GetBiomeType = type;
    b.LocationTexture = tag + "_location";
    // Pointers to the eight fields let the loop number them: index 0 fills Elevation_1 with the
    // suffix 1, index 7 fills Elevation_8 with the suffix 8.
    std::string* elevations[] = {&b.Elevation_1, &b.Elevation_2, &b.Elevation_3, &b.Elevation_4,
                                 &b.Elevation_5, &b.Elevation_6, &b.Elevation_7, &b.Elevation_8};
    for (int i = 0; i < 8; ++i) *elevations[i] = tag + "_elevation_" + std::to_string(i + 1);
    b.Embankment = tag + "_embankment";
    b.EmbankmentPass = tag + "_embankment_pass";
    b.Bush = tag + "_bush";
    b.Ore = tag + "_ore";
    b.Stone = tag + "_stone";
    b.Tree_1 = tag + "_tree_1";
    b.Tree_2 = tag + "_tree_2";
    // These two are mesh names, not textures. The tests look for them on a tree's trunk and stump.
    b.TreeBody = tag + "_trunk";
    b.TreeStump = tag + "_stump";
    return b;
}

class BiomeAdapterTest : public testing::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The order matters to the tests: Western is expected at index 1, the scenery fixture
        // fills indices 1 and 2, and removing the last entry takes Grase out.
        catalogue.biomes = {MakeBiome(BiomeType::Winter, "winter"), MakeBiome(BiomeType::Western, "western"),
                            MakeBiome(BiomeType::Grase, "grass")};
        // An alpha of 0.5 is neither the winter value 1 nor the bare value 0, so snow that nobody
        // touched can be told from snow that was set.
        snow.color = Color{0.9f, 0.95f, 1.0f, 0.5f};
        for (Material& m : materials) m.mainTexture = "authored";
        // The object stays dormant until Birth at the end, so the adapter has its catalogue, snow
        // and material pointers before it comes to life.
        GameObject* object = scene.CreateDormant("Biome");
        adapter = object->AddComponent<BiomeAdapter>();
        adapter->biomeStorageSO = &catalogue;
        adapter->snowMaterial = &snow;
        // Slot i receives materials[i], and the Western test lists its expected names in this same
        // order. The loop below runs over the 16 materials, so this list must not have fewer
        // entries than that array.
        Material** slots[] = {&adapter->locationMaterial, &adapter->elevation_1_Material, &adapter->elevation_2_Material,
                              &adapter->elevation_3_Material, &adapter->elevation_4_Material, &adapter->elevation_5_Material,
                              &adapter->elevation_6_Material, &adapter->elevation_7_Material, &adapter->elevation_8_Material,
                              &adapter->embankmentMaterial, &adapter->embankmentPassMaterial, &adapter->bushMaterial,
                              &adapter->oreMaterial, &adapter->stoneMaterial, &adapter->tree_1_Material,
                              &adapter->tree_2_Material};
        for (std::size_t i = 0; i < materials.size(); ++i) *slots[i] = &materials[i];
        scene.Birth(object);
    }
    void TearDown() override {
        // The setting is global and outlives the fixture, so without this reset the next test
        // would begin with this test's biome.
        GameSettings::WorldBiome = BiomeType::None;
        WorldFixture::TearDown();
    }

    // A tree whose trunk and stump start with the authored meshes.
    ResourceController* MakeTree(const std::string& name, ResourcePrefabType prefab) {
        // The callback fills in the node's type, prefab and meshes while MakeNode is still
        // building it. Trunk and stump are child objects of the node, each with its own mesh
        // component.
        return MakeNode(name, [&](ResourceController& n) {
            n.resourceType = ResourceType::Wood;
            n.prefabType = prefab;
            auto* trunk = scene.CreateDormant("Trunk", &n.gameObject())->AddComponent<SkinnedMesh>();
            auto* stump = scene.CreateDormant("Stump", &n.gameObject())->AddComponent<SkinnedMesh>();
            trunk->SetSharedMesh("authored_trunk");
            stump->SetSharedMesh("authored_stump");
            n.resBody = trunk;
            n.resStump = stump;
        });
    }
    void StartGame(BiomeType biome) {
        // The event carries no biome, so the setting must be written before the raise.
        GameSettings::WorldBiome = biome;
        GameManagerEvents::GameStartAction.Raise();
    }

    BiomeStorage catalogue;
    Material snow;
    std::array<Material, 16> materials;
    BiomeAdapter* adapter = nullptr;
};

TEST_F(BiomeAdapterTest, SnowShowsOnlyInWinterAndKeepsItsTint) {
    // None is the case that changes nothing: its expected alpha is the 0.5 set at the top of each
    // round.
    const std::pair<BiomeType, float> cases[] = {
        {BiomeType::Winter, 1.0f}, {BiomeType::Western, 0.0f}, {BiomeType::Grase, 0.0f}, {BiomeType::None, 0.5f}};
    for (auto [biome, alpha] : cases) {
        // Each round overwrites the alpha, so it is put back first; otherwise None would see the 0
        // left by Grase.
        snow.color.a = 0.5f;
        StartGame(biome);
        EXPECT_EQ(snow.color, (Color{0.9f, 0.95f, 1.0f, alpha})) << static_cast<int>(biome);
    }
}

TEST_F(BiomeAdapterTest, WesternPutsItsTexturesIntoEverySharedMaterialAndItsMeshesOntoTreeOneNodes) {
    ResourceController* tree = MakeTree("Pine", ResourcePrefabType::Tree_1);
    // The birch listens like the pine but has another prefab type, so its authored meshes have to
    // survive the start.
    ResourceController* birch = MakeTree("Birch", ResourcePrefabType::None);
    ResourceController* parked = MakeTree("Parked", ResourcePrefabType::Tree_1);
    parked->gameObject().SetActive(false);

    StartGame(BiomeType::Western);

    EXPECT_EQ(snow.color.a, 0.0f);
    // Compares addresses: the adapter hands out the catalogue's own entry, not a copy of it.
    ASSERT_EQ(adapter->ConcreteBiome(), &catalogue.biomes[1]);
    const std::string expected[] = {
        "western_location", "western_elevation_1", "western_elevation_2", "western_elevation_3",
        "western_elevation_4", "western_elevation_5", "western_elevation_6", "western_elevation_7",
        "western_elevation_8", "western_embankment", "western_embankment_pass", "western_bush",
        "western_ore", "western_stone", "western_tree_1", "western_tree_2"};
    for (std::size_t i = 0; i < materials.size(); ++i) EXPECT_EQ(materials[i].mainTexture, expected[i]) << i;

    EXPECT_EQ(tree->resBody->SharedMesh(), "western_trunk");
    EXPECT_EQ(tree->resStump->SharedMesh(), "western_stump");
    EXPECT_EQ(birch->resBody->SharedMesh(), "authored_trunk") << "only Tree_1 nodes follow the biome";
    EXPECT_EQ(birch->resStump->SharedMesh(), "authored_stump");
    EXPECT_EQ(parked->resBody->SharedMesh(), "authored_trunk") << "a disabled node does not listen";
}

TEST_F(BiomeAdapterTest, ABiomeMissingFromTheCatalogueLeavesTheLookAsAuthored) {
    // Takes out Grase, the last entry, so the biome chosen below has no match in the catalogue.
    catalogue.biomes.pop_back();
    ResourceController* tree = MakeTree("Pine", ResourcePrefabType::Tree_1);
    StartGame(BiomeType::Grase);
    EXPECT_EQ(adapter->ConcreteBiome(), nullptr);
    EXPECT_EQ(snow.color.a, 0.0f) << "the snow follows the chosen biome still";
    for (const Material& m : materials) EXPECT_EQ(m.mainTexture, "authored");
    EXPECT_EQ(tree->resBody->SharedMesh(), "authored_trunk");
}

TEST_F(BiomeAdapterTest, ADisabledAdapterIgnoresTheGameStart) {
    adapter->SetEnabled(false);
    StartGame(BiomeType::Winter);
    // 0.5 is the value from SetUp; a winter start that got through would have made it 1.
    EXPECT_EQ(snow.color.a, 0.5f);
    EXPECT_EQ(materials[0].mainTexture, "authored");
    adapter->SetEnabled(true);
    // The event is raised again after enabling, which shows that the adapter listens once more.
    StartGame(BiomeType::Winter);
    EXPECT_EQ(materials[0].mainTexture, "winter_location");
}

// Two sceneries as data files: a biome's props and weather are a prefab the catalogue names.
class BiomeSceneryTest : public BiomeAdapterTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because it fills the catalogue whose entries get their
        // scenery below.
        BiomeAdapterTest::SetUp();
        for (const char* name : {"dunes", "meadow"}) {
            // The stream is a temporary, so the file is flushed and closed at the end of the
            // statement, before anything loads it.
            std::ofstream(dir.Path() / (std::string(name) + ".json"))
                << R"({ "kind": "Prefab", "root": { "name": ")" << name << R"(", "children": [ { "name": "Prop1" } ] } })";
        }
        database.emplace(dir.Path(), assets, components);
        catalogue.biomes[1].Scenery = database->Load<Prefab>("dunes.json");
        catalogue.biomes[2].Scenery = database->Load<Prefab>("meadow.json");
    }

    // Members are destroyed in reverse order, so the database goes before the kinds and the folder
    // it was built from. It is optional because it can be built only once the files are written.
    hl::testing::TempDirectory dir;
    AssetKinds assets;
    ComponentKinds components;
    std::optional<AssetDatabase> database;
};

TEST_F(BiomeSceneryTest, TheBiomesSceneryIsMadeUnderTheAdapterAndAnotherStartReplacesIt) {
    StartGame(BiomeType::Western);
    // Held as a Ref rather than a raw pointer, so that it can be asked after the object's
    // destruction and then gives null.
    Ref<GameObject> dunes = adapter->Scenery();
    ASSERT_NE(dunes.Get(), nullptr);
    EXPECT_EQ(dunes->Name(), "dunes");
    EXPECT_EQ(dunes->transform().Parent(), &adapter->transform());
    EXPECT_TRUE(dunes->ActiveInHierarchy());

    StartGame(BiomeType::Grase);
    scene.Step(1.0f / 60);  // destroys land at the end of the frame
    EXPECT_EQ(dunes.Get(), nullptr) << "the old biome's props stay on the ground";
    ASSERT_NE(adapter->Scenery(), nullptr);
    EXPECT_EQ(adapter->Scenery()->Name(), "meadow");

    Ref<GameObject> meadow = adapter->Scenery();
    StartGame(BiomeType::Winter);  // bare in this catalogue
    scene.Step(1.0f / 60);
    EXPECT_EQ(meadow.Get(), nullptr);
    EXPECT_EQ(adapter->Scenery(), nullptr);
}

}  // namespace
}  // namespace hl::game
