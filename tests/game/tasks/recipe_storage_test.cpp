/*
 * Checks a recipe catalogue's look-ups, its edits by position and its capped quick copy against a
 * six-entry list that is fresh for each fixture test. Look-up results are compared as addresses
 * inside Recipes() or TestRecipes(), so a pass proves which entry of which list answered.
 * PrepareSpecialVersion derives the quick copy from the live list, and the global
 * GameSettings::IsDevMode picks the list that the two look-ups search. A test that wants answers
 * from the quick copy must therefore prepare it as well as switch the mode on.
 */
#include "game/tasks/RecipeStorage.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "game/core/GameSettings.h"

namespace hl::game {
namespace {

using R = ResourceType;
using T = TechnologyType;

// Without a prerequisite the recipe carries a default Technology, whose type reads back as T::None
// through GetBlockTechnologyTypeInCount.
Recipe Build(T tech, int level, int points, std::vector<ResourceUnit> needs, Technology prerequisite = {},
             TaskType kind = TaskType::Construction) {
    return Recipe(kind, Technology(tech, level), tech, points, std::move(needs), prerequisite);
}

class RecipeStorageTest : public ::testing::Test {
protected:
    // The mode is a global that outlives the fixture, so it is cleared on both sides: a test may
    // leave it on, even through a failed ASSERT, without changing which list the next test
    // searches.
    void SetUp() override { GameSettings::IsDevMode = false; }
    void TearDown() override { GameSettings::IsDevMode = false; }

    // Entry 3 is a second (Hearth, 2) recipe: look-ups must keep answering with entry 1.
    RecipeStorage storage{{
        Build(T::Hearth, 1, 5, {{R::Wood, 5}}),
        Build(T::Hearth, 2, 40, {{R::Wood, 10}, {R::Stone, 2}, {R::Ore, 3}}, Technology(T::Tower, 1)),
        Build(T::Hearth, 3, 1, {{R::Wood, 1}, {R::Stone, 0}}, Technology(T::Tower, 2)),
        Build(T::Hearth, 2, 99, {{R::Iron, 1}}),
        Build(T::Tower, 1, 20, {{R::Wood, 12}, {R::Stone, 4}, {R::Wood, 3}}, Technology(T::WoodWarehouse, 1)),
        Build(T::MoveSpeed, 1, 0, {{R::Stone, 5}}, Technology(T::Hearth, 1), TaskType::Skil),
    }};
};

TEST_F(RecipeStorageTest, LookUpsFindTheFirstRecipeOfTheWantedLevel) {
    struct Case {
        const char* what;
        bool next;  // GetNextLevelRecipe, else GetRecipe
        Technology asked;
        const Recipe* expected;
    };
    const auto& live = storage.Recipes();
    // The next-level look-up wants the asked level plus one, so {Tower, 0} leads to the level 1
    // recipe at entry 4, while {Hearth, 3} would need a level 4 that is not in the list. The exact
    // look-up wants both type and level to match.
    const std::vector<Case> cases = {
        {"next after level 1", true, {T::Hearth, 1}, &live[1]},
        {"next after level 2", true, {T::Hearth, 2}, &live[2]},
        {"next after the last level", true, {T::Hearth, 3}, nullptr},
        {"next of a technology not obtained", true, {T::Tower, 0}, &live[4]},
        {"next of a technology without recipes", true, {T::Forge, 0}, nullptr},
        {"exact level", false, {T::Hearth, 2}, &live[1]},
        {"exact level, other type", false, {T::Tower, 1}, &live[4]},
        {"level with no recipe", false, {T::Tower, 2}, nullptr},
        {"level 0 has no recipe", false, {T::Hearth, 0}, nullptr},
        {"none", false, {}, nullptr},
    };
    for (const Case& c : cases) {
        const Recipe* got = c.next ? storage.GetNextLevelRecipe(c.asked) : storage.GetRecipe(c.asked);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(RecipeStorageTest, QuickCopyCapsNeedsAtTwoAndConstructionAtTwoLeavingTheLiveListAlone) {
    // A real copy, not a reference: the last check would otherwise compare the live list with
    // itself.
    const std::vector<Recipe> liveBefore = storage.Recipes();
    storage.PrepareSpecialVersion();

    const auto& quick = storage.TestRecipes();
    ASSERT_EQ(quick.size(), liveBefore.size());
    // The cap works per entry as min(count, 2): 10, 2 and 3 become 2, 2 and 2.
    EXPECT_EQ(quick[1].NecessaryResorces(), (std::vector<ResourceUnit>{{R::Wood, 2}, {R::Stone, 2}, {R::Ore, 2}}));
    // Needs are capped but not raised, so 1 and 0 stay, unlike the construction points below.
    EXPECT_EQ(quick[2].NecessaryResorces(), (std::vector<ResourceUnit>{{R::Wood, 1}, {R::Stone, 0}}));
    // Two entries of the same type are capped separately and not merged: wood 12 and wood 3 give 2
    // and 2 in their old places.
    EXPECT_EQ(quick[4].NecessaryResorces(), (std::vector<ResourceUnit>{{R::Wood, 2}, {R::Stone, 2}, {R::Wood, 2}}));
    for (std::size_t i = 0; i < quick.size(); ++i) {
        EXPECT_EQ(quick[i].ConstructionPoint(), 2) << i;  // also raises 0 and 1 to 2
        EXPECT_EQ(quick[i].NewTech(), liveBefore[i].NewTech()) << i;
        EXPECT_EQ(quick[i].NecessaryTechnology(), liveBefore[i].NecessaryTechnology()) << i;
        EXPECT_EQ(quick[i].ProductionPlace(), liveBefore[i].ProductionPlace()) << i;
        EXPECT_EQ(quick[i].TaskType(), liveBefore[i].TaskType()) << i;
    }
    EXPECT_EQ(storage.Recipes(), liveBefore);
}

TEST_F(RecipeStorageTest, QuickCopyIsRebuiltNotAppendedAndFollowsLiveEdits) {
    storage.PrepareSpecialVersion();
    storage.DeleteElement(0);
    // The first copy holds six recipes and the live list now five. Appending would give eleven,
    // and keeping the old copy would leave (Hearth, 1) in front.
    storage.PrepareSpecialVersion();
    ASSERT_EQ(storage.TestRecipes().size(), storage.Recipes().size());
    EXPECT_EQ(storage.TestRecipes()[0].NewTech(), Technology(T::Hearth, 2));
}

TEST_F(RecipeStorageTest, DevModeAnswersFromTheQuickCopyWhileIndexAccessorsReadTheLiveList) {
    storage.PrepareSpecialVersion();
    GameSettings::IsDevMode = true;

    const Recipe* next = storage.GetNextLevelRecipe({T::Hearth, 1});
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next, &storage.TestRecipes()[1]);
    EXPECT_EQ(next->ConstructionPoint(), 2);
    EXPECT_EQ(storage.GetRecipe({T::Tower, 1}), &storage.TestRecipes()[4]);
    // The live entry still needs 10 wood; its quick twin would answer 2.
    EXPECT_EQ(storage.ReturnNeedResourceTypeList(1, R::Wood), (std::vector<ResourceUnit>{{R::Wood, 10}}));

    // The mode is read at every call, not remembered.
    GameSettings::IsDevMode = false;
    EXPECT_EQ(storage.GetNextLevelRecipe({T::Hearth, 1}), &storage.Recipes()[1]);
}

TEST_F(RecipeStorageTest, DevModeWithoutAPreparedCopyFindsNothing) {
    GameSettings::IsDevMode = true;
    // There is no falling back to the live list, which does hold (Hearth, 1) at entry 0.
    EXPECT_EQ(storage.GetRecipe({T::Hearth, 1}), nullptr);
}

TEST_F(RecipeStorageTest, IndexAccessorsReadTheEntryAtThatPosition) {
    EXPECT_EQ(storage.GetTechnologyCurrentLevel(2), 3);
    EXPECT_EQ(storage.GetTechnologyTypeInCount(4), T::Tower);
    EXPECT_EQ(storage.GetBlockTechnologyTypeInCount(4), T::WoodWarehouse);
    EXPECT_EQ(storage.GetBlockTechnologyTypeInCount(0), T::None);
    EXPECT_EQ(storage.GetTaskTypeInCount(5), TaskType::Skil);
    // Both wood entries come back in list order rather than as a sum of 15.
    EXPECT_EQ(storage.ReturnNeedResourceTypeList(4, R::Wood), (std::vector<ResourceUnit>{{R::Wood, 12}, {R::Wood, 3}}));
    EXPECT_TRUE(storage.ReturnNeedResourceTypeList(4, R::Ore).empty());
}

TEST_F(RecipeStorageTest, PositionOutsideTheListThrowsOutOfRange) {
    const int size = static_cast<int>(storage.Recipes().size());
    // With six recipes this tries -1, 6 and 16; 6 is the first position past the end.
    for (int i : {-1, size, size + 10}) {
        EXPECT_THROW(storage.GetTechnologyCurrentLevel(i), std::out_of_range) << i;
        EXPECT_THROW(storage.GetTechnologyTypeInCount(i), std::out_of_range) << i;
        EXPECT_THROW(storage.GetBlockTechnologyTypeInCount(i), std::out_of_range) << i;
        EXPECT_THROW(storage.GetTaskTypeInCount(i), std::out_of_range) << i;
        EXPECT_THROW(storage.ReturnNeedResourceTypeList(i, R::Wood), std::out_of_range) << i;
        EXPECT_THROW(storage.DeleteElement(i), std::out_of_range) << i;
    }
    EXPECT_EQ(storage.Recipes().size(), static_cast<std::size_t>(size));
}

TEST_F(RecipeStorageTest, EditingAddsEmptyRecipesAndRemovesByPosition) {
    storage.AddNewElement();
    ASSERT_EQ(storage.Recipes().size(), 7u);
    EXPECT_EQ(storage.Recipes().back(), Recipe{});
    storage.DeleteElement(1);
    // Removing entry 1 moves the duplicate from position 3 to 2, and its 99 points confirm that it
    // is the one found.
    EXPECT_EQ(storage.GetNextLevelRecipe({T::Hearth, 1}), &storage.Recipes()[2]);  // the later duplicate
    EXPECT_EQ(storage.GetNextLevelRecipe({T::Hearth, 1})->ConstructionPoint(), 99);
}

TEST(Recipe, CopyIsIndependentOfTheCatalogueEntry) {
    const Recipe original(TaskType::Construction, {T::Forge, 1}, T::Forge, 15, {{R::Stone, 8}, {R::Iron, 4}},
                          {T::Smelter, 1});
    EXPECT_EQ(Recipe::GetRecipeCopy(nullptr), std::nullopt);

    std::optional<Recipe> copy = Recipe::GetRecipeCopy(&original);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(*copy, original);
    // The accessor hands out the copy's own list for changing; if the two recipes shared it, the
    // original would show 1 here instead of 8.
    copy->NecessaryResorces()[0].SetResourceCount(1);
    copy->SetConstructionPoint(2);
    EXPECT_EQ(original.NecessaryResorces()[0].ResourceCount(), 8);
    EXPECT_EQ(original.ConstructionPoint(), 15);
}

}  // namespace
}  // namespace hl::game
