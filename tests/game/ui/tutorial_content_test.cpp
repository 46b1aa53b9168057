// The shipped tutorial against the shipped catalogues: every point can be reached in its order by
// a new player, and says what it is about.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "game/GameKinds.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/TechnologyStorage.h"
#include "game/ui/TutorialStorage.h"

namespace hl::game {
namespace {

// Plays the tutorial through on paper: a table of levels starts as a new player's and is raised by
// each point, so every check sees just what the earlier points have given.
TEST(ShippedTutorial, EveryPointIsReachableInOrderAndUsesTheListOfItsTechnology) {
    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    // The database is built on both registries and needs the game's kinds in them to load these
    // assets, so they are filled first.
    RegisterGameKinds(assetKinds, componentKinds);
    AssetDatabase database(HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds);
    const auto* tutorial = database.Load<TutorialStorage>("ui/tutorial.json");
    const auto* recipes = database.Load<RecipeStorage>("catalogues/recipes.json");
    const auto* techs = database.Load<TechnologyStorage>("catalogues/technologies.json");
    // With an empty list the loop below would run zero times and the test would pass without
    // checking anything.
    ASSERT_FALSE(tutorial->GetTutorial().empty());

    // What a new player has, and gains point by point.
    std::map<TechnologyType, int> levels{{TechnologyType::Hearth, 1}};
    for (std::size_t i = 0; i < tutorial->GetTutorial().size(); ++i) {
        const TutorialPoint& point = tutorial->GetTutorial()[i];
        const Technology& tech = point.PointTechnology();
        const std::string where = "point " + std::to_string(i) + " (technology " +
                                  std::to_string(static_cast<int>(tech.TechnologyType())) + ")";
        const Recipe* recipe = recipes->GetRecipe(tech);
        ASSERT_NE(recipe, nullptr) << where << ": no recipe for its level";
        const TechnologyUnit* entry = techs->GetTech(tech.TechnologyType());
        ASSERT_NE(entry, nullptr) << where;
        EXPECT_EQ(point.PointClass(), entry->GetTechnologyClass()) << where;
        EXPECT_FALSE(point.ButtonDescription().empty()) << where;
        EXPECT_FALSE(point.PanelDescription().empty()) << where;
        // This flag is switched on and off while the tutorial runs, so the data has to start with
        // it off.
        EXPECT_FALSE(point.NeedShowWorldInfo) << where;
        const Technology& needed = recipe->NecessaryTechnology();
        // Looking up a missing technology inserts level 0, so something never gained fails a need
        // of 1 or more.
        EXPECT_GE(levels[needed.TechnologyType()], needed.TechnologyLevel()) << where << ": asked for before its prerequisite";
        if (!point.WorldDescription().empty()) {
            const TechnologyUnit* place = techs->GetTech(point.WorldDescriptionPlace());
            ASSERT_NE(place, nullptr) << where;
            EXPECT_EQ(place->GetTechnologyClass(), TechnologyClass::Building) << where << ": the bubble needs a building";
            EXPECT_GE(levels[point.WorldDescriptionPlace()], 1) << where << ": its bubble's building is not built yet";
        }
        // Raised only after the checks, so a point cannot meet its own prerequisite. The maximum
        // keeps a later point for a lower level from taking one away.
        levels[tech.TechnologyType()] = std::max(levels[tech.TechnologyType()], tech.TechnologyLevel());
    }
}

}  // namespace
}  // namespace hl::game
