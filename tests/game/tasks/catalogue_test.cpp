/*
 * Checks how the technology and resource storages look up their entries, and whether the shipped
 * catalogues agree with one another. The lookup tests use lists built in place, and the test of
 * defaults writes small JSON files to the temporary directory and reads them back. The remaining
 * tests share three static storages that are filled once from the shipped data and then only read.
 * JSON goes through LoadAssetFile, which throws on an unknown field or a wrong kind, so a misspelt
 * name stops the load instead of silently leaving a default.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/tasks/RecipeStorage.h"
#include "game/tasks/ResourceStorage.h"
#include "game/tasks/TechnologyStorage.h"
#include "tests/game/tasks/AssetFileReader.h"

namespace hl::game {
namespace {

using R = ResourceType;
using T = TechnologyType;

// The hearth is listed at both ends, and the name "Hearth" instead of "Second hearth" shows that
// the earlier entry wins. A type without an entry and a null technology both give null, so callers
// have to check the result.
TEST(TechnologyStorage, FindsTheFirstEntryOfATypeAndNothingForNone) {
    const TechnologyStorage storage({
        {T::Hearth, TechnologyClass::Building, {}, false, "Hearth"},
        {T::Backpack, TechnologyClass::Skill, {}, false, "Backpack"},
        {T::Hearth, TechnologyClass::Building, {}, false, "Second hearth"},
    });
    // The level plays no part in the lookup: a level 3 hearth leads to the same entry as the bare
    // type.
    const Technology hearth(T::Hearth, 3);
    ASSERT_NE(storage.GetTech(T::Hearth), nullptr);
    EXPECT_EQ(storage.GetTech(T::Hearth)->TechnologyName(), "Hearth");
    EXPECT_EQ(storage.GetTech(&hearth), storage.GetTech(T::Hearth));
    EXPECT_EQ(storage.GetTech(T::Backpack)->GetTechnologyClass(), TechnologyClass::Skill);
    EXPECT_EQ(storage.GetTech(T::Forge), nullptr);
    EXPECT_EQ(storage.GetTech(static_cast<const Technology*>(nullptr)), nullptr);
}

TEST(ResourceStorage, FindsTheFirstEntryOfATypeOrNothing) {
    // Wood is listed with sizes 1 and 5. The expected 1 rules out both the last entry winning and
    // the sizes being summed to 6.
    const ResourceStorage storage({{R::Wood, 1}, {R::Ore, 2}, {R::Wood, 5}});
    ASSERT_NE(storage.GetConcreteResource(R::Wood), nullptr);
    EXPECT_EQ(storage.GetConcreteResource(R::Wood)->ResourceSize(), 1);
    EXPECT_EQ(storage.GetConcreteResource(R::Ore)->ResourceSize(), 2);
    EXPECT_EQ(storage.GetConcreteResource(R::Iron), nullptr);
}

TEST(CatalogueRecords, AnEntryThatLeavesFieldsOutGetsTheirDefaultsNotZeros) {
    // A warehouse entry that names only its type and kind must still hold ten and grow by one a
    // level, and a resource that names only its type takes one backpack cell: a zero there would
    // make a warehouse that holds nothing or a load that weighs nothing.
    const std::string file = ::testing::TempDir() + "catalogue_defaults_technologies.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before LoadAssetFile opens the file. Enums are stored as numbers, and 4 is the wood
    // warehouse.
    std::ofstream(file) << R"({"kind": "TechnologyStorage", "fields": {"techs": [
        {"GetTechnologyType": 4, "IsWarehouce": true}, {}]}})";
    TechnologyStorage techs;
    testing::LoadAssetFile(file, "TechnologyStorage", techs);
    const TechnologyUnit* store = techs.GetTech(T::WoodWarehouse);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->IsWarehouce());
    EXPECT_EQ(store->BaseWHCapacity(), 10);
    EXPECT_EQ(store->AdditionlCapacity(), 1);
    const TechnologyUnit* empty = techs.GetTech(T::None);  // the entry that names nothing at all
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->IsWarehouce());
    EXPECT_EQ(empty->BaseWHCapacity(), 10);

    const std::string resourceFile = ::testing::TempDir() + "catalogue_defaults_resources.json";
    // Type 3 is ore, the type looked up below. The size is left out on purpose, so the 1 expected
    // there has to be the default.
    std::ofstream(resourceFile) << R"({"kind": "ResourceStorage", "fields": {"resources": [{"GetResourceType": 3}]}})";
    ResourceStorage resources;
    testing::LoadAssetFile(resourceFile, "ResourceStorage", resources);
    ASSERT_NE(resources.GetConcreteResource(R::Ore), nullptr);
    EXPECT_EQ(resources.GetConcreteResource(R::Ore)->ResourceSize(), 1);
    std::remove(file.c_str());
    std::remove(resourceFile.c_str());
}

// The shipped catalogues, read with the loader's rules, must hold together: every level a
// player can be sent to has a recipe, every needed resource fits a backpack, every technology
// that a recipe names has an entry.
class ShippedCatalogues : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the files are parsed once however many
    // tests follow. The tests share the result and must not change it.
    static void SetUpTestSuite() {
        testing::LoadAssetFile(testing::SourceData("catalogues/recipes.json"), "RecipeStorage", recipes);
        testing::LoadAssetFile(testing::SourceData("catalogues/technologies.json"), "TechnologyStorage", techs);
        testing::LoadAssetFile(testing::SourceData("catalogues/resources.json"), "ResourceStorage", resources);
    }
    static inline RecipeStorage recipes;
    static inline TechnologyStorage techs;
    static inline ResourceStorage resources;
};

TEST_F(ShippedCatalogues, CoreBuildingsHaveTwoLevelsOfConstructionRecipes) {
    for (T type : {T::Hearth, T::WoodWarehouse, T::StoneWarehouse, T::OreWarehouse, T::Tower}) {
        // The hearth starts at level 1, so its first two levels to build are 2 and 3.
        const int first = type == T::Hearth ? 2 : 1;
        // Two consecutive levels per building: 2 and 3 for the hearth, 1 and 2 for the other four,
        // which makes ten recipes in all.
        for (int level = first; level < first + 2; ++level) {
            const Recipe* recipe = recipes.GetRecipe({type, level});
            ASSERT_NE(recipe, nullptr) << int(type) << " level " << level;
            EXPECT_EQ(recipe->TaskType(), TaskType::Construction) << int(type) << " level " << level;
            // A core building is constructed at its own place, so the production place must equal
            // the technology being made.
            EXPECT_EQ(recipe->ProductionPlace(), type) << int(type) << " level " << level;
            EXPECT_GT(recipe->ConstructionPoint(), 0) << int(type) << " level " << level;
            EXPECT_FALSE(recipe->NecessaryResorces().empty()) << int(type) << " level " << level;
        }
    }
}

TEST_F(ShippedCatalogues, EveryRecipeNamesKnownTechnologiesAndCarriableResources) {
    // Holds the type and level pairs met so far. insert reports false in its second member when
    // the pair is already there, which exposes two recipes for the same level of the same
    // technology.
    std::set<std::pair<int, int>> seen;
    for (const Recipe& recipe : recipes.Recipes()) {
        const Technology& made = recipe.NewTech();
        const std::string where = std::to_string(int(made.TechnologyType())) + " level " + std::to_string(made.TechnologyLevel());
        EXPECT_TRUE(seen.insert({int(made.TechnologyType()), made.TechnologyLevel()}).second) << "duplicate " << where;
        EXPECT_GE(made.TechnologyLevel(), 1) << where;
        EXPECT_NE(techs.GetTech(made.TechnologyType()), nullptr) << where;
        // None stands for a recipe without a prerequisite. It is skipped because no catalogue
        // entry is expected for it.
        if (recipe.NecessaryTechnology().TechnologyType() != T::None) {
            EXPECT_NE(techs.GetTech(recipe.NecessaryTechnology().TechnologyType()), nullptr) << where;
        }
        // The entry check above is an expectation and lets the test go on, so a missing entry has
        // to be tested for again before it is dereferenced.
        const bool isSkill = techs.GetTech(made.TechnologyType()) != nullptr &&
                             techs.GetTech(made.TechnologyType())->GetTechnologyClass() == TechnologyClass::Skill;
        // The comparison works both ways: a skill must be made by a skill recipe, and a technology
        // of another class must not be.
        EXPECT_EQ(recipe.TaskType() == TaskType::Skil, isSkill) << where;
        for (const ResourceUnit& need : recipe.NecessaryResorces()) {
            const Resource* resource = resources.GetConcreteResource(need.ResourceType());
            ASSERT_NE(resource, nullptr) << where;
            EXPECT_GE(resource->ResourceSize(), 1) << where;
            EXPECT_GE(need.ResourceCount(), 1) << where;
        }
    }
}

TEST_F(ShippedCatalogues, EveryTechnologyHasOneEntryAndWarehousesAreMarked) {
    // Walks the enum by number, so it relies on there being no gaps between Hearth and Trolley. A
    // technology added after Trolley is not covered until this bound and the count at the end are
    // moved.
    for (int t = int(T::Hearth); t <= int(T::Trolley); ++t) {
        const TechnologyUnit* unit = techs.GetTech(T(t));
        ASSERT_NE(unit, nullptr) << t;
        EXPECT_FALSE(unit->TechnologyName().empty()) << t;
        EXPECT_NE(unit->GetTechnologyClass(), TechnologyClass::None) << t;
        // The flag is compared for every type, so a building wrongly marked as a warehouse fails
        // just as an unmarked warehouse does.
        const bool warehouse = T(t) == T::WoodWarehouse || T(t) == T::StoneWarehouse || T(t) == T::OreWarehouse;
        EXPECT_EQ(unit->IsWarehouce(), warehouse) << t;
    }
    // The loop proves that each type has at least one entry, and the total rules out extras. With
    // the types numbered from 1, the value of Trolley is also how many there are.
    EXPECT_EQ(techs.Techs().size(), std::size_t(T::Trolley));
}

}  // namespace
}  // namespace hl::game
