/*
 * Loads scene and prefab files through an AssetDatabase and checks the objects, references and
 * life-cycle calls that result. Recorder components write to a shared log, so the order of
 * creation and enabling can be compared line by line, and an empty log proves that nothing was
 * born. The tests go from whole scenes to prefab copies, then writing components back, and finally
 * files that must fail without leaving a trace. The last test builds its own files and database to
 * reach the bound on objects in one load.
 */
#include "engine/assets/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/assets/ObjectBuilder.h"
#include "engine/assets/Prefab.h"
#include "tests/engine/assets/TestKinds.h"

namespace hl {
namespace {

using test::LoadErrorOf;
using test::Recorder;
using test::TestConfig;
using Lines = std::vector<std::string>;

// The tolerance allows for float rounding, such as when an angle goes through a quaternion and
// back.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Gives null both when no object has this path and when the object has no Recorder.
Recorder* RecorderAt(Scene& scene, const std::string& path) {
    GameObject* object = scene.Find(path);
    return object ? object->GetComponent<Recorder>() : nullptr;
}

class SceneLoaderTest : public ::testing::Test, protected test::LoaderFixture {
protected:
    // The loader is a temporary, so whatever must outlast a load lives in the fixture's database
    // and scene.
    std::vector<GameObject*> Load(const std::string& path) { return SceneLoader(database).Load(scene, path); }
};

TEST_F(SceneLoaderTest, BuildsTheTreeThenBirthsItWithReferencesAlreadySet) {
    std::vector<GameObject*> roots = Load("scenes/camp.json");
    ASSERT_EQ(roots.size(), 4u);
    EXPECT_EQ(roots[1]->Name(), "Walker");

    // Depth first, component order; inactive objects and disabled components wait. Every OnCreated
    // already sees its references, including ones pointing forwards in the file.
    EXPECT_EQ(log.lines, (Lines{"created camp target=Hearth buddy=hearth capacity=3", "enabled camp",
                                "created hearth anchor=Camp", "enabled hearth", "created hearth-off",
                                "created survivor target=Hand anchor=Walker buddy=hand capacity=3",
                                "enabled survivor", "created hand", "enabled hand"}));

    // The log above has a "created hearth-off" line but no matching "enabled" one: a disabled
    // component on an active object is still created, and only its enabling waits.
    GameObject* hearth = scene.Find("Camp/Hearth");
    ASSERT_NE(hearth, nullptr);
    ExpectNear(hearth->transform().Position(), {1, 1, 2});
    ExpectNear(hearth->transform().LocalEulerAngles(), {0, 90, 0});
    ExpectNear(hearth->transform().LocalScale(), {2, 2, 2});
    EXPECT_EQ(hearth->GetComponent<Recorder>()->hp, 9);
    EXPECT_FALSE(hearth->Components()[1]->Enabled());
    // Comparing pointers shows that the component shares the database's asset instead of holding a
    // copy.
    EXPECT_EQ(RecorderAt(scene, "Camp")->config, database.Find("config/base.json"));

    // Clearing the log leaves only what activation causes. Shed was inactive during the load, so
    // both its created and enabled lines appear only now, and its reference to Lookout is already
    // set.
    log.lines.clear();
    scene.Find("Camp/Shed")->SetActive(true);
    EXPECT_EQ(log.lines, (Lines{"created shed target=Lookout", "enabled shed"}));
}

TEST_F(SceneLoaderTest, PrefabInstancesTakeTheirOverridesAndKeepTheRest) {
    Load("scenes/camp.json");
    GameObject* walker = scene.Find("Walker");
    // Walker and Sleeper are copies of one prefab, so any value that differs between them comes
    // from an override in the scene.
    GameObject* sleeper = scene.Find("Sleeper");
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(sleeper, nullptr);
    EXPECT_EQ(scene.Find("Survivor"), nullptr);  // the prefab root's own name is overridden
    ExpectNear(walker->transform().LocalPosition(), {5, 0, 5});
    ExpectNear(walker->transform().LocalScale(), {1.5f, 1.5f, 1.5f});  // not overridden: the prefab's
    EXPECT_FALSE(sleeper->ActiveSelf());
    // Sleeper is inactive, so its component has not been created yet; its references are
    // nevertheless already resolved, as the last check shows.
    EXPECT_FALSE(sleeper->GetComponent<Recorder>()->WasCreated());

    // Each copy's references point inside that copy.
    EXPECT_EQ(walker->GetComponent<Recorder>()->target.Get(), scene.Find("Walker/Body/Hand"));
    EXPECT_EQ(sleeper->GetComponent<Recorder>()->target.Get(), scene.Find("Sleeper/Body/Hand"));
}

TEST_F(SceneLoaderTest, InstantiateUnderAParentRunsCreatedAndEnabledAtOnce) {
    const Prefab* prefab = database.Load<Prefab>("prefabs/survivor.json");
    EXPECT_TRUE(log.lines.empty());  // checking the prefab at load built nothing that lives

    GameObject* parent = scene.CreateObject("Camp");
    // The parent is moved off the origin to tell world from local placement. The copy's world
    // position must be {1, 2, 3} as passed; read as local, it would end up at x = 11.
    parent->transform().SetPosition({10, 0, 0});
    GameObject* copy = Instantiate(scene, *prefab, parent, {1, 2, 3}, QuatFromEuler({0, 90, 0}));
    // The anchor is logged as Survivor, not Walker as in the camp scene, because this copy keeps
    // the prefab root's own name. The log is complete as soon as Instantiate returns.
    EXPECT_EQ(log.lines, (Lines{"created survivor target=Hand anchor=Survivor buddy=hand capacity=3",
                                "enabled survivor", "created hand", "enabled hand"}));
    EXPECT_EQ(copy->transform().Parent(), &parent->transform());
    ExpectNear(copy->transform().Position(), {1, 2, 3});
    ExpectNear(copy->transform().EulerAngles(), {0, 90, 0});
    // Only position and rotation are passed, so the scale stays the prefab's.
    ExpectNear(copy->transform().LocalScale(), {1.5f, 1.5f, 1.5f});

    GameObject* second = Instantiate(scene, *prefab, parent, {0, 0, 0}, IdentityQuat());
    // Both copies have the same name and parent, so a path from the scene could not tell them
    // apart; the search starts at each copy instead. The first copy is checked again to show that
    // the second did not redirect it.
    EXPECT_EQ(second->GetComponent<Recorder>()->target.Get(), second->Find("Body/Hand"));
    EXPECT_EQ(copy->GetComponent<Recorder>()->target.Get(), copy->Find("Body/Hand"));
}

TEST_F(SceneLoaderTest, InstantiateUnderAnInactiveParentWaitsForIt) {
    const Prefab* prefab = database.Load<Prefab>("prefabs/survivor.json");
    GameObject* parent = scene.CreateObject("Camp");
    parent->SetActive(false);
    Instantiate(scene, *prefab, parent);
    EXPECT_TRUE(log.lines.empty());
    parent->SetActive(true);
    // Four lines are a created and an enabled one for each of the prefab's two recorders, survivor
    // and hand.
    EXPECT_EQ(log.lines.size(), 4u);
}

TEST_F(SceneLoaderTest, PrefabsNestAndHoldPrefabsAsFields) {
    const Prefab* site = database.Load<Prefab>("prefabs/camp_site.json");
    GameObject* copy = Instantiate(scene, *site, nullptr);
    Recorder* recorder = copy->GetComponent<Recorder>();
    // The spawn field refers to the prefab asset itself, not to an object built from it. Find
    // returns it because loading camp_site.json loaded it too.
    EXPECT_EQ(recorder->spawn, database.Find("prefabs/survivor.json"));
    GameObject* keeper = copy->Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    // Keeper is a prefab copy inside another copy, and its path Body/Hand is resolved from Keeper,
    // not from the outer root.
    EXPECT_EQ(keeper->GetComponent<Recorder>()->target.Get(), keeper->Find("Body/Hand"));
}

TEST_F(SceneLoaderTest, ReferencesAnswerNullOnceTheirTargetIsGone) {
    Load("scenes/camp.json");
    Recorder* camp = RecorderAt(scene, "Camp");
    // Shows that the reference was set before the destruction, so the false results below mean it
    // was cleared and not that it never resolved.
    ASSERT_TRUE(camp->target);
    scene.DestroyImmediate(scene.Find("Camp/Hearth"));
    EXPECT_FALSE(camp->target);
    // The buddy reference names a component on Hearth, so it must go null together with the object
    // that held it.
    EXPECT_FALSE(camp->buddy);
}

TEST_F(SceneLoaderTest, WritingAComponentGivesBackTheReferencesItWasLoadedWith) {
    Load("scenes/camp.json");
    const ComponentKind& kind = componentKinds.Get("Recorder");

    // With a null root, object paths are written from the top of the scene.
    WriteContext fromScene(nullptr, &componentKinds);
    Json camp = kind.write(*RecorderAt(scene, "Camp"), fromScene);
    // The dump is compared as text, so the order of the fields counts too. An object reference has
    // only "object", one to a component adds "component", and an unset one is written as null.
    EXPECT_EQ(camp.dump(), R"({"label":"camp","hp":5,"config":"config/base.json","target":{"object":"Camp/Hearth"},)"
                           R"("anchor":null,"buddy":{"object":"Camp/Hearth","component":"Recorder"},"spawn":null})");

    // Inside a prefab copy, paths start at the copy's root.
    GameObject* walker = scene.Find("Walker");
    WriteContext fromRoot(walker, &componentKinds);
    Json survivor = kind.write(*walker->GetComponent<Recorder>(), fromRoot);
    EXPECT_EQ(survivor["target"].dump(), R"({"object":"Body/Hand"})");
    // A reference to the root itself has no name to write, so it becomes ".".
    EXPECT_EQ(survivor["anchor"].dump(), R"({"object":"."})");
}

TEST_F(SceneLoaderTest, BadScenesAndPrefabsReportTheFileThePlaceAndTheProblem) {
    struct Case {
        const char* path;
        const char* message;
    };
    // Places are paths into the JSON with indices counted from 0, so /objects/1 is the second
    // object. A fault inside a prefab names the prefab's file and a place under /root, not the
    // scene that uses it. Text that does not parse has no such path and gets a line and column.
    const Case cases[] = {
        {"bad/scene_unknown_kind.json",
         "bad/scene_unknown_kind.json: /objects/1/components/0/kind: unknown component kind \"Flamethrower\""},
        {"bad/scene_unknown_field.json",
         "bad/scene_unknown_field.json: /objects/1/children/0/components/0/fields/lable: unknown field \"lable\""},
        {"bad/scene_wrong_type.json",
         "bad/scene_wrong_type.json: /objects/1/components/0/fields/hp: expected an integer, got a string"},
        {"bad/scene_missing_asset.json",
         "bad/scene_missing_asset.json: /objects/1/components/0/fields/config: asset file \"config/gone.json\" not found"},
        {"bad/scene_missing_object.json",
         "bad/scene_missing_object.json: /objects/1/components/0/fields/target: object \"Camp/Nowhere\" not found"},
        {"bad/scene_missing_component.json",
         "bad/scene_missing_component.json: /objects/1/components/0/fields/buddy: object \"Camp/Shed\" has no "
         "Recorder component"},
        {"bad/scene_no_component_of_type.json",
         "bad/scene_no_component_of_type.json: /objects/1/components/0/fields/buddy: object \"Camp/Shed\" has no "
         "Recorder component"},
        {"bad/scene_component_of_other_type.json",
         "bad/scene_component_of_other_type.json: /objects/1/components/0/fields/buddy: the Marker component of "
         "\"Camp/Shed\" is not a Recorder"},
        {"bad/scene_missing_name.json", "bad/scene_missing_name.json: /objects/1: missing \"name\""},
        {"bad/scene_missing_prefab.json",
         "bad/scene_missing_prefab.json: /objects/1/prefab: asset file \"prefabs/gone.json\" not found"},
        {"bad/scene_instance_with_components.json",
         "bad/scene_instance_with_components.json: /objects/1/components: unknown member \"components\" (a prefab "
         "instance takes prefab, name, active, transform)"},
        {"bad/scene_broken_prefab.json",
         "bad/broken_prefab.json: /root/components/0/fields/hp: expected an integer from -2147483648 to 2147483647, "
         "got 1.5"},
        {"bad/scene_syntax.json",
         "bad/scene_syntax.json: line 5, column 5: invalid JSON: syntax error while parsing array - unexpected '{'; "
         "expected ']'"},
        {"bad/unknown_kind.json",
         "bad/unknown_kind.json: /kind: expected \"Scene\", got \"Nope\" (only scene files "
         "load as scenes)"},
    };
    // All cases share one scene and log, so anything left by one failed load would also show up in
    // the cases after it.
    for (const Case& c : cases) {
        EXPECT_EQ(LoadErrorOf([&] { Load(c.path); }), c.message) << c.path;
        // Nothing of a failed file stays in the scene, and nothing of it was ever born.
        EXPECT_TRUE(scene.Objects().empty()) << c.path;
        EXPECT_TRUE(log.lines.empty()) << c.path;
    }
}

TEST_F(SceneLoaderTest, AFailedSceneLeavesTheSceneAndTheDatabaseAsTheyWere) {
    // An object made before the load shows that cleaning up removes only what the failed load
    // added, not everything in the scene.
    GameObject* before = scene.CreateObject("AlreadyHere");
    EXPECT_EQ(LoadErrorOf([&] { Load("bad/scene_asset_then_fault.json"); }),
              "bad/scene_asset_then_fault.json: /objects/2/components/0/fields/target: object \"Gone\" not found");
    EXPECT_EQ(scene.Objects(), (std::vector<GameObject*>{before}));
    // The asset first needed by the failed scene was forgotten, never announced as loaded.
    EXPECT_TRUE(TestConfig::loadedPaths.empty());
    EXPECT_EQ(database.Find("config/fresh.json"), nullptr);
}

TEST_F(SceneLoaderTest, PrefabsAreCheckedWhenLoadedNotWhenFirstSpawned) {
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"bad/broken_prefab.json",
         "bad/broken_prefab.json: /root/components/0/fields/hp: expected an integer from -2147483648 to 2147483647, "
         "got 1.5"},
        {"bad/self_prefab.json",
         "bad/self_prefab.json: /root/children/0/prefab: prefab \"bad/self_prefab.json\" contains an instance of "
         "itself"},
        // Paths in a prefab start at its own root; the scene around a copy is out of reach.
        {"bad/prefab_outside_ref.json",
         "bad/prefab_outside_ref.json: /root/components/0/fields/target: object \"Camp\" not found"},
    };
    // No scene is loaded and Instantiate is never called, so these errors can come only from
    // loading the prefab.
    for (const Case& c : cases) EXPECT_EQ(LoadErrorOf([&] { database.Load<Prefab>(c.path); }), c.message) << c.path;
    EXPECT_TRUE(log.lines.empty());
}

// Small text, many objects: a prefab of 400 instances of a prefab of 251 objects would make
// 100,401 objects from two files of a few kilobytes.
TEST(SceneLoaderLimits, PrefabInstancesThatMultiplyBeyondTheObjectBoundAreRefused) {
    namespace fs = std::filesystem;
    // This test writes its own files, so it needs a folder and a database apart from the
    // fixture's. The process id keeps parallel runs from sharing the folder.
    const fs::path root = fs::temp_directory_path() / ("hl_object_bound_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    auto write = [&](const std::string& name, const std::string& childJson, int children) {
        std::string text = R"({"kind": "Prefab", "root": {"name": "R", "children": [)";
        // The comma goes before every child but the first, since JSON allows no trailing comma.
        for (int i = 0; i < children; ++i) text += (i ? "," : "") + childJson;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the database reads it.
        std::ofstream(root / name) << text << "]}}";
    };
    // A leaf copy counts 251 objects: its root and 250 children.
    write("leaf.json", R"({"name": "x"})", 250);
    // The root and 398 copies give 1 + 398 * 251 = 99,899 objects. The error names leaf.json as
    // the place where the count ran over, and wide.json as the load being counted.
    write("wide.json", R"({"prefab": "leaf.json"})", 400);

    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    test::RegisterTestKinds(assetKinds, componentKinds);
    AssetDatabase database(root, assetKinds, componentKinds);
    // The root and 398 whole copies make 99,899 objects; the 399th copy's root and first hundred
    // children reach 100,000, so its child 100 is the first one too many.
    EXPECT_EQ(LoadErrorOf([&] { database.Load<Prefab>("wide.json"); }),
              "leaf.json: /root/children/100: expected at most 100000 objects in one load of wide.json (counting "
              "those of prefab instances), found more");
    // The refused prefab must not stay registered, or a later lookup would find one that failed
    // its check.
    EXPECT_EQ(database.Find("wide.json"), nullptr);
    fs::remove_all(root);
}

}  // namespace
}  // namespace hl
