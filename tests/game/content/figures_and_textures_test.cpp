// The figure and texture check: the shipped poses compile against the shipped meshes and pose
// every clip the figures' animators play, the objects they attach exist where the poser looks for
// them, the survivor looks differ at a glance, and every texture the data names is generated.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/render/FigurePose.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/TextureLibrary.h"
#include "game/GameKinds.h"
#include "game/world/BiomeStorage.h"

namespace hl::game::content {
namespace {

namespace fs = std::filesystem;

class ShippedFigures : public ::testing::Test {
protected:
    // The order matters: the poses are compiled against the meshes, so the meshes must be loaded
    // first, and everything is read through the database. A pose that does not fit its mesh would
    // already show here, before a single test runs.
    static void SetUpTestSuite() {
        RegisterGameKinds(assetKinds, componentKinds);
        db = std::make_unique<AssetDatabase>(HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds);
        meshes = std::make_unique<MeshLibrary>(MeshLibrary::Load(*db));
        poses = std::make_unique<FigurePoses>(FigurePoses::Load(*db, *meshes));
        textures = std::make_unique<TextureLibrary>(TextureLibrary::Load(*db));
    }
    // Releases in the reverse order of loading, so nothing is destroyed while something built from
    // it is still alive.
    static void TearDownTestSuite() {
        textures.reset();
        poses.reset();
        meshes.reset();
        db.reset();
    }

    // Parses the prefab as plain JSON without creating its objects, so a test can look at the
    // names and positions exactly as the file has them.
    static Json Prefab(const std::string& file) {
        return ParseJsonFile(fs::path(HEARTHLINE_SOURCE_DATA_DIR) / file, file);
    }

    static inline AssetKinds assetKinds;
    static inline ComponentKinds componentKinds;
    static inline std::unique_ptr<AssetDatabase> db;
    static inline std::unique_ptr<MeshLibrary> meshes;
    static inline std::unique_ptr<FigurePoses> poses;
    static inline std::unique_ptr<TextureLibrary> textures;
};

TEST_F(ShippedFigures, EveryClipAFigurePlaysIsPosedAndNoPoseNamesAClipItLacks) {
    // Which controller drives which figure, as the survivor prefab and the camp wire them.
    const std::map<std::string, std::string> driven = {{"survivor", "animation/survivor.json"},
                                                       {"beast", "animation/beast.json"},
                                                       {"boar", "animation/resource_node.json"}};
    // Ties the table above to the shipped poses: a newly posed figure fails here until it is given
    // its controller, instead of going unchecked.
    EXPECT_EQ(poses->Meshes().size(), driven.size());
    for (const auto& [mesh, controllerFile] : driven) {
        SCOPED_TRACE(mesh);
        const FigureRig* rig = poses->Find(mesh);
        ASSERT_NE(rig, nullptr);
        std::set<std::string> clips;
        // Clips are gathered by name in a set, so a name that occurs twice in the controller is
        // compared once.
        for (const AnimationClip& clip : db->Load<AnimatorController>(controllerFile)->clips) clips.insert(clip.name);
        // The two loops check opposite directions. This one catches a clip the controller has and
        // nobody posed; the next catches a pose left behind under a name the controller no longer
        // has.
        for (const std::string& clip : clips)
            EXPECT_TRUE(rig->clips.count(clip)) << controllerFile << " plays \"" << clip << "\", unposed";
        for (const auto& [clip, pose] : rig->clips)
            EXPECT_TRUE(clips.count(clip)) << "a pose for \"" << clip << "\", which " << controllerFile << " lacks";
    }
}

TEST_F(ShippedFigures, TheSurvivorsToolAndLoadRideTheArmAndTheTorsoFromTheHand) {
    const FigureRig* rig = poses->Find("survivor");
    ASSERT_NE(rig, nullptr);
    const BuiltMesh& mesh = *meshes->Find("survivor");
    const Json prefab = Prefab("prefabs/survivor.json");
    // This pointer and those in the map below point into prefab, which therefore has to stay alive
    // and unchanged to the end of the test.
    const Json* body = nullptr;
    for (const Json& child : prefab["root"]["children"])
        if (child["name"] == "Body") body = &child;
    ASSERT_NE(body, nullptr);
    // The poser looks for attachments among the figure's siblings.
    std::map<std::string, const Json*> siblings;
    for (const Json& child : (*body)["children"]) siblings[child["name"].get<std::string>()] = &child;
    ASSERT_TRUE(siblings.count("Figure"));
    // Each attachment pairs an object's name with the index of the bone it follows. Only the name
    // is checked here; the bones of the two that matter are checked below.
    for (const auto& [object, bone] : rig->attachments)
        EXPECT_TRUE(siblings.count(object)) << object << " is no sibling of Figure";
    // Both are asserted first because the at() calls below would throw on a missing name, with a
    // far less helpful message.
    ASSERT_TRUE(rig->attachments.count("Hand"));
    ASSERT_TRUE(rig->attachments.count("Backpack"));
    EXPECT_EQ(mesh.bones[static_cast<std::size_t>(rig->attachments.at("Hand"))].name, "armR");
    EXPECT_EQ(mesh.bones[static_cast<std::size_t>(rig->attachments.at("Backpack"))].name, "torso");

    // The Hand object, where the tools' grips are, sits in the right arm's fist at rest: inside the
    // arm's vertices, at their lowest tenth.
    const Json& at = (*siblings["Hand"])["transform"]["position"];
    // The position is compared with the vertices as it stands, with no transform applied, so the
    // test depends on the Hand object and the figure's mesh sharing one space.
    const Vec3 hand{at[0].get<float>(), at[1].get<float>(), at[2].get<float>()};
    // Vertices store their bone index as a float. Small whole numbers are exact in a float, so
    // comparing with == is sound.
    const float armR = static_cast<float>(rig->attachments.at("Hand"));
    // Starts inside out, so the first arm vertex replaces both corners. If no vertex belongs to
    // the arm, the bounds stay inside out and the checks below fail.
    MeshBounds arm{Vec3(1e9f), Vec3(-1e9f)};
    for (const MeshVertex& v : mesh.vertices)
        if (v.bone == armR) {
            arm.min = glm::min(arm.min, v.position);
            arm.max = glm::max(arm.max, v.position);
        }
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(hand[i], arm.min[i]) << "axis " << i;
        EXPECT_LE(hand[i], arm.max[i]) << "axis " << i;
    }
    // Measured up from the arm's lowest vertex: for an arm 0.5 tall the hand must lie less than
    // 0.05 above it.
    EXPECT_LT(hand.y - arm.min.y, 0.1f * arm.Size().y);
}

TEST_F(ShippedFigures, TheSurvivorLooksAreSaturatedAndDistinctAndTintOnlyTheClothes) {
    std::vector<Color> looks;
    for (const char* look : {"alpha", "beta", "gamma", "delta", "theta"}) {
        const Color c = db->Load<Material>(std::string("materials/survivor_") + look + ".json")->color;
        // The gap between the strongest and weakest channel is 0 for any grey. A colour of 0.8,
        // 0.5, 0.4 has a gap of 0.4 and passes; 0.6, 0.5, 0.4 has 0.2 and fails.
        EXPECT_GT(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.35f) << look << " is too grey to tell apart";
        looks.push_back(c);
    }
    // With j below i each pair is compared once and no look with itself, which makes ten pairs for
    // five looks.
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const Vec3 a{looks[i].r, looks[i].g, looks[i].b}, b{looks[j].r, looks[j].g, looks[j].b};
            // This is the straight distance between the two colours. A difference of 0.2 in every
            // channel gives about 0.35 and passes, while 0.15 in every channel gives about 0.26
            // and fails.
            EXPECT_GT(glm::length(a - b), 0.3f) << "looks " << j << " and " << i << " are too alike";
        }
    // The skin keeps its own colour whatever the look: some of the survivor is tinted, not all.
    for (const char* figure : {"survivor", "survivor_sitting"}) {
        std::size_t tinted = 0;
        const BuiltMesh& mesh = *meshes->Find(figure);
        // Adds 1 for each vertex whose tint is above one half, as a true comparison counts as 1.
        for (const MeshVertex& v : mesh.vertices) tinted += v.tint > 0.5f;
        EXPECT_GT(tinted, 0u) << figure;
        EXPECT_LT(tinted, mesh.vertices.size()) << figure;
    }
}

TEST_F(ShippedFigures, EveryTextureTheDataNamesIsGenerated) {
    std::map<std::string, std::string> named;  // texture -> the first file naming it
    // Every entry of the folder is loaded as a material, so nothing else can be kept in it. The
    // order of a directory listing is unspecified, so which file is reported for a shared texture
    // may vary.
    for (const auto& entry : fs::directory_iterator(fs::path(HEARTHLINE_SOURCE_DATA_DIR) / "materials")) {
        const std::string file = "materials/" + entry.path().filename().string();
        const Material* material = db->Load<Material>(file);
        // A material without a texture is skipped, as it has no name to look up.
        if (!material->mainTexture.empty()) named.emplace(material->mainTexture, file);
    }
    // A biome swaps its own textures onto the materials at the game's start.
    for (const Biome& b : db->Load<BiomeStorage>("catalogues/biomes.json")->biomes)
        for (const std::string* name :
             {&b.LocationTexture, &b.Elevation_1, &b.Elevation_2, &b.Elevation_3, &b.Elevation_4, &b.Elevation_5,
              &b.Elevation_6, &b.Elevation_7, &b.Elevation_8, &b.Embankment, &b.EmbankmentPass, &b.Bush, &b.Ore,
              &b.Stone, &b.Tree_1, &b.Tree_2})
            named.emplace(*name, "catalogues/biomes.json");
    // A few known names prove that the gathering above worked. Had it found nothing, the loop
    // below would pass without looking up a single texture.
    for (const char* expected : {"footprint", "survivor_theta", "winter_ground", "grass_tree_2"})
        EXPECT_TRUE(named.count(expected)) << expected << " not found among the names the data gives";
    for (const auto& [name, file] : named)
        EXPECT_NE(textures->Find(name), nullptr)
            << file << " names texture \"" << name << "\", which textures/textures.json lacks";
    // Goes through the library's own names, so a texture that no material or biome uses must
    // generate too.
    for (const std::string& name : textures->Names()) {
        SCOPED_TRACE(name);
        const TextureImage image = textures->Generate(name);
        ASSERT_GE(image.size, kMinTextureSize);
        // Four bytes for each pixel of a square image: a size of 64 needs 16384. These are
        // assertions because an image of the wrong size is not worth examining further.
        ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(image.size * image.size * 4));
    }
    // The prints are shapes: opaque in the middle, clear at the corners.
    for (const char* print : {"footprint", "footprint_beast"}) {
        const TextureImage image = textures->Generate(print);
        EXPECT_EQ(image.mapping, TextureMapping::Mesh) << print;
        // Channel 3 is alpha, on a scale up to 255, so above 200 leaves room for a print that is
        // not fully solid. The corner at 0, 0 must be exactly clear, and it is the one corner
        // sampled.
        EXPECT_GT(image.At(image.size / 2, image.size / 2, 3), 200) << print;
        EXPECT_EQ(image.At(0, 0, 3), 0) << print;
    }
}

}  // namespace
}  // namespace hl::game::content
