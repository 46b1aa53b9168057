/*
 * Loads JSON assets from the fixture folder through a real database and checks sharing, reference
 * cycles, folder loads and the text of errors. Each test gets a fresh database from LoaderFixture,
 * so no cached asset carries over from one test to the next. TestConfig counts its OnLoaded calls
 * and notes what it saw of its neighbour, which is how the tests observe the order of loading.
 * Failures are compared as whole messages, caught by LoadErrorOf.
 */
#include "engine/assets/AssetDatabase.h"

#include <gtest/gtest.h>

#include "tests/engine/assets/TestKinds.h"

namespace hl {
namespace {

using test::LoadErrorOf;
using test::TestConfig;
using test::TestTheme;

class AssetDatabaseTest : public ::testing::Test, protected test::LoaderFixture {};

TEST_F(AssetDatabaseTest, LoadsAFileOnceAndSharesIt) {
    TestConfig* base = database.Load<TestConfig>("config/base.json");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->capacity, 3);
    EXPECT_FLOAT_EQ(base->speed, 2.5f);
    EXPECT_EQ(base->AssetPath(), "config/base.json");
    // The path is normalised before the lookup, so the extra dot segment finds the cached asset
    // instead of loading a second copy.
    EXPECT_EQ(database.Get<TestConfig>("config/./base.json"), base);
    EXPECT_EQ(database.Find("config/base.json"), base);
    EXPECT_EQ(base->loadedCalls, 1);
}

TEST_F(AssetDatabaseTest, CyclicReferencesResolveAndOnLoadedSeesEveryField) {
    TestConfig* a = database.Load<TestConfig>("config/loop_a.json");
    ASSERT_NE(a->next, nullptr);
    TestConfig* b = a->next;
    EXPECT_EQ(b->next, a);
    // Two spellings of one path are one shared asset.
    ASSERT_EQ(b->others.size(), 2u);
    EXPECT_EQ(b->others[0], b->others[1]);
    EXPECT_EQ(b->others[0], database.Find("config/base.json"));
    // OnLoaded ran once each, after the other side of the cycle had its fields.
    EXPECT_EQ(a->loadedCalls, 1);
    EXPECT_EQ(b->loadedCalls, 1);
    // The file loop_b.json sets capacity 2 and loop_a.json sets 1. Had OnLoaded run before the
    // other side was read, it would have noted the default 10, and with no reference at all -1.
    EXPECT_EQ(a->nextCapacityWhenLoaded, 2);
    EXPECT_EQ(b->nextCapacityWhenLoaded, 1);
    // Loop_b was already loaded through loop_a, so asking for it directly returns the cached asset
    // and does not call OnLoaded again.
    database.Load<TestConfig>("config/loop_b.json");
    EXPECT_EQ(b->loadedCalls, 1);
}

TEST_F(AssetDatabaseTest, LoadAllTakesAFolderInPathOrder) {
    std::vector<DataAsset*> all = database.LoadAll("config");
    std::vector<std::string> paths;
    for (DataAsset* asset : all) paths.push_back(asset->AssetPath());
    EXPECT_EQ(paths, (std::vector<std::string>{"config/base.json", "config/fresh.json", "config/loop_a.json",
                                               "config/loop_b.json", "config/theme.json"}));
    // The typed form returns only assets of that kind: one theme out of the five files.
    EXPECT_EQ(database.LoadAll<TestTheme>("config").size(), 1u);
    // Five files less the theme leave four TestConfig assets. The second LoadAll and the links
    // between the loop files add no further calls. The list is static, so the fixture's
    // constructor clears it for each test.
    EXPECT_EQ(TestConfig::loadedPaths.size(), 4u);  // nothing loaded twice
}

TEST_F(AssetDatabaseTest, BadFilesReportTheFileThePlaceAndTheProblem) {
    struct Case {
        const char* path;
        const char* message;
    };
    // A message gives the file, then the place as a JSON pointer, then the problem. A bad
    // reference is reported at the field that holds it, not in the file it points to. A syntax
    // error has no pointer yet, so it gives line and column.
    const Case cases[] = {
        {"bad/unknown_kind.json", "bad/unknown_kind.json: /kind: unknown asset kind \"Nope\""},
        {"bad/unknown_field.json", "bad/unknown_field.json: /fields/colour: unknown field \"colour\""},
        {"bad/wrong_type.json", "bad/wrong_type.json: /fields/speed: expected a number, got a string"},
        {"bad/missing_file.json", "bad/missing_file.json: /fields/next: asset file \"config/nothing.json\" not found"},
        {"bad/wrong_kind_ref.json",
         "bad/wrong_kind_ref.json: /fields/next: expected a TestConfig asset, \"config/theme.json\" is a TestTheme"},
        {"bad/escaping_ref.json", "bad/escaping_ref.json: /fields/next: asset path \"../secret.json\" leaves the data folder"},
        {"bad/array.json", "bad/array.json: /: expected an object with a \"kind\", got an array"},
        {"bad/no_kind.json", "bad/no_kind.json: /: missing \"kind\""},
        {"bad/stray_member.json",
         "bad/stray_member.json: /feilds: unknown member \"feilds\" (a TestConfig file has \"kind\" and \"fields\")"},
        {"bad/syntax.json",
         "bad/syntax.json: line 4, column 19: invalid JSON: syntax error while parsing object key - unexpected ','; "
         "expected string literal"},
        {"bad/nothing.json", "bad/nothing.json: /: asset file \"bad/nothing.json\" not found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadErrorOf([&] { database.Load<TestConfig>(c.path); }), c.message) << c.path;
}

TEST_F(AssetDatabaseTest, AskingForTheWrongKindIsAnError) {
    // The kind is registered but is not the one asked for. With no referring field to blame, the
    // place is the file's own kind member.
    EXPECT_EQ(LoadErrorOf([&] { database.Load<TestConfig>("config/theme.json"); }),
              "config/theme.json: /kind: expected a TestConfig, this file is a TestTheme");
}

TEST_F(AssetDatabaseTest, AFailedLoadKeepsNothingHalfLoaded) {
    const std::string error = "bad/half.json: /fields/others/0: asset file \"config/nothing.json\" not found";
    EXPECT_EQ(LoadErrorOf([&] { database.Load<TestConfig>("bad/half.json"); }), error);
    // A cached half asset would make the second attempt succeed.
    EXPECT_EQ(LoadErrorOf([&] { database.Load<TestConfig>("bad/half.json"); }), error);
    // OnLoaded waits until the whole load has succeeded, so a failure in one reference means it
    // ran for none of the assets involved.
    EXPECT_TRUE(TestConfig::loadedPaths.empty());
    EXPECT_EQ(database.Find("config/fresh.json"), nullptr);
    // The asset the failed load had started loads cleanly on its own afterwards.
    EXPECT_EQ(database.Load<TestConfig>("config/fresh.json")->loadedCalls, 1);
}

TEST(AssetKinds, UnknownAndDuplicateKindsAreNamed) {
    AssetKinds assets;
    ComponentKinds components;
    test::RegisterTestKinds(assets, components);
    // Find answers null for an unknown kind, while Get throws and names it.
    EXPECT_EQ(assets.Find("Nope"), nullptr);
    try {
        components.Get("Flamethrower");
        FAIL() << "no error";
    } catch (const UnknownKindError& e) {
        EXPECT_STREQ(e.what(), "unknown component kind \"Flamethrower\"");
    }
    EXPECT_EQ(components.KindOf(test::Marker())->name, "Marker");
    EXPECT_THROW(assets.Register<TestConfig>("TestConfig"), std::logic_error);
    // A type may have only one name, as KindOf has to lead from an instance back to a single kind.
    EXPECT_THROW(components.Register<test::Marker>("OtherName"), std::logic_error);
}

}  // namespace
}  // namespace hl
