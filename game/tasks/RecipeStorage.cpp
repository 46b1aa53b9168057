/*
 * Answers recipe look-ups by technology and level, and gives positional access to the live
 * catalogue. Look-ups pass through ActiveRecipes, which picks the live or the quick list, while
 * positional accessors pass through LiveAt, which checks the range. PrepareSpecialVersion derives
 * the quick list from the live one, so it has to run again after a live edit for the quick list to
 * follow.
 */
#include "game/tasks/RecipeStorage.h"

#include <stdexcept>
#include <string>

#include "game/core/GameSettings.h"

namespace hl::game {

namespace {

// Cheap enough to try every level in a few minutes, without changing which resources a level
// asks for or the order they are delivered in.
constexpr int kQuickNeedCap = 2;
// Assigned rather than used as a cap, so a recipe with 0 points also gets 2.
constexpr int kQuickConstructionPoints = 2;

// Type and level must both match. With duplicates the earliest entry wins, so list order matters.
const Recipe* FirstProducing(const std::vector<Recipe>& list, game::TechnologyType type, int level) {
    for (const Recipe& recipe : list) {
        if (recipe.NewTech().TechnologyType() == type && recipe.NewTech().TechnologyLevel() == level) return &recipe;
    }
    return nullptr;
}

}  // namespace

const std::vector<Recipe>& RecipeStorage::ActiveRecipes() const {
    return GameSettings::IsDevMode ? testRecipes : recipes;
}

const Recipe& RecipeStorage::LiveAt(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= recipes.size()) {
        throw std::out_of_range("RecipeStorage: recipe index " + std::to_string(i) + " outside a catalogue of " +
                                std::to_string(recipes.size()));
    }
    return recipes[static_cast<std::size_t>(i)];
}

// A technology at level 2 looks for the recipe that produces level 3.
const Recipe* RecipeStorage::GetNextLevelRecipe(const Technology& current) const {
    return FirstProducing(ActiveRecipes(), current.TechnologyType(), current.TechnologyLevel() + 1);
}

const Recipe* RecipeStorage::GetRecipe(const Technology& tech) const {
    return FirstProducing(ActiveRecipes(), tech.TechnologyType(), tech.TechnologyLevel());
}

void RecipeStorage::PrepareSpecialVersion() {
    // Emptying the list first makes a repeated call rebuild it instead of appending a second set.
    testRecipes.clear();
    testRecipes.reserve(recipes.size());
    for (const Recipe& live : recipes) {
        // GetRecipeCopy is empty only for a null pointer, and &live is never null, so the
        // dereference always has a value.
        Recipe quick = *Recipe::GetRecipeCopy(&live);
        for (ResourceUnit& need : quick.NecessaryResorces()) {
            // A need of 5 becomes 2, while a need of 1 stays 1.
            if (need.ResourceCount() > kQuickNeedCap) need.SetResourceCount(kQuickNeedCap);
        }
        quick.SetConstructionPoint(kQuickConstructionPoints);
        testRecipes.push_back(std::move(quick));
    }
}

int RecipeStorage::GetTechnologyCurrentLevel(int i) const { return LiveAt(i).NewTech().TechnologyLevel(); }

TechnologyType RecipeStorage::GetTechnologyTypeInCount(int i) const { return LiveAt(i).NewTech().TechnologyType(); }

TechnologyType RecipeStorage::GetBlockTechnologyTypeInCount(int i) const {
    return LiveAt(i).NecessaryTechnology().TechnologyType();
}

game::TaskType RecipeStorage::GetTaskTypeInCount(int i) const { return LiveAt(i).TaskType(); }

std::vector<ResourceUnit> RecipeStorage::ReturnNeedResourceTypeList(int i, game::ResourceType type) const {
    std::vector<ResourceUnit> matching;
    for (const ResourceUnit& need : LiveAt(i).NecessaryResorces()) {
        if (need.ResourceType() == type) matching.push_back(need.Clone());
    }
    return matching;
}

void RecipeStorage::AddNewElement() { recipes.emplace_back(); }

void RecipeStorage::DeleteElement(int i) {
    // Called only for its exception; erase with an iterator outside the list would be undefined
    // behaviour.
    LiveAt(i);  // same range rule as the readers
    // Later entries move down one position, so the old entry i + 1 is now at i.
    recipes.erase(recipes.begin() + i);
}

}  // namespace hl::game
