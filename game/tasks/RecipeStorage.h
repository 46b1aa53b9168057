#pragma once
// RecipeStorage: the recipe catalogue (data/catalogues/recipes.json), one Recipe per level of
// every technology. The recipe for level n of type t is the first entry whose NewTech is (t, n).
//
// Look-ups answer from the quick test copy while GameSettings::IsDevMode is set (decided at
// every call) and from the live list otherwise; the index accessors always read the live list.
// Returned pointers point into the catalogue and stay valid until the list itself is edited
// (AddNewElement, DeleteElement, PrepareSpecialVersion for the test copy). Never change a
// catalogue recipe through play: take Recipe::GetRecipeCopy first.
#include <utility>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "game/core/Types.h"
#include "game/tasks/Recipe.h"
#include "game/tasks/ResourceUnit.h"
#include "game/tasks/Technology.h"

namespace hl::game {

class RecipeStorage : public hl::DataAsset {
public:
    RecipeStorage() = default;
    explicit RecipeStorage(std::vector<Recipe> liveRecipes) : recipes(std::move(liveRecipes)) {}

    // The recipe of the level after `current`, or null at a technology's last level.
    const Recipe* GetNextLevelRecipe(const Technology& current) const;
    // The recipe producing exactly (type, level) of `tech`, or null.
    const Recipe* GetRecipe(const Technology& tech) const;

    // Rebuilds the quick test copy from the live list: every need above 2 capped at 2 and every
    // construction cost set to 2. Called once at start, whatever the mode; the live list is kept.
    void PrepareSpecialVersion();

    // Accessors by position in the live list; a position outside it throws std::out_of_range.
    int GetTechnologyCurrentLevel(int i) const;
    TechnologyType GetTechnologyTypeInCount(int i) const;
    TechnologyType GetBlockTechnologyTypeInCount(int i) const;
    game::TaskType GetTaskTypeInCount(int i) const;
    // A new list of the needs of entry i whose type is `type`, in order.
    std::vector<ResourceUnit> ReturnNeedResourceTypeList(int i, game::ResourceType type) const;
    // Editing the live list (authoring tools).
    void AddNewElement();
    void DeleteElement(int i);

    const std::vector<Recipe>& Recipes() const { return recipes; }
    const std::vector<Recipe>& TestRecipes() const { return testRecipes; }

    template <class V>
    void Fields(V& v) {
        v("recipes", recipes);
        v("testRecipes", testRecipes);
    }

private:
    const std::vector<Recipe>& ActiveRecipes() const;
    const Recipe& LiveAt(int i) const;

    std::vector<Recipe> recipes;
    std::vector<Recipe> testRecipes;
};

}  // namespace hl::game
