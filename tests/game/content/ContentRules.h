#pragma once
// Rules the game's content must keep for a camp to be playable from the first survivor to the
// last stage. Each rule is a plain function over already loaded catalogues and the camp's layout
// and answers one message per broken entry (empty: the rule holds); every message names the
// technology level, resource or entry at fault so a designer can find it.
//
// "The stage of a level" is the lowest world stage at which the player can start it: one more
// than the highest tower level implied by its prerequisites (its own previous level and its
// NecessaryTechnology, followed transitively).
#include <map>
#include <string>
#include <vector>

#include "game/core/Types.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/ResourceStorage.h"
#include "game/tasks/Technology.h"
#include "game/tasks/TechnologyStorage.h"

namespace hl::game::content {

// A resource node of the camp world. Nested nodes (meat and hide inside an animal) carry their
// parent's stage, since they appear whenever the parent is killed.
struct CampNode {
    std::string name;  // object path, for messages
    ResourceType type = ResourceType::None;
    int stage = 1;
    bool warehouse = false;
};

// A building of the camp world and the resources its warehouse piles hold.
struct CampBuilding {
    std::string name;
    TechnologyType type = TechnologyType::None;
    int stage = 1;
    std::vector<ResourceType> stores;
};

struct CampLayout {
    std::vector<CampNode> nodes;
    std::vector<CampBuilding> buildings;
};

struct Content {
    const RecipeStorage& recipes;
    const TechnologyStorage& techs;
    const ResourceStorage& resources;
    const CampLayout& camp;
    int backpackStartingSize = 3;
    // What a new player owns before any work: the hearth's first level.
    std::vector<Technology> startingTechnologies{Technology(TechnologyType::Hearth, 1)};
    int lastStage = 5;
};

using Problems = std::vector<std::string>;

// Every level a card can offer (1 up to the number of pictures, levels owned at the start aside)
// has a recipe.
Problems LevelsWithoutRecipe(const Content& content);
// Every technology a recipe makes has a catalogue entry with a picture for each of its levels.
Problems CardsWithoutPictures(const Content& content);
// A skill is paid from warehouses: each resource it costs has a warehouse in the camp, that
// warehouse is built by the skill's prerequisites, and it holds the whole cost by then.
Problems UnpayableSkillCosts(const Content& content);
// Every resource a recipe names has a catalogue entry whose size fits the starting backpack.
Problems BadResourceSizes(const Content& content);
// Every resource a level needs has nodes (and, for iron and details, a built smelter and forge)
// by the level's stage, and a building's site is in the camp by then.
Problems UnsuppliedNeeds(const Content& content);
// A prerequisite names a technology level that exists: a recipe makes it or the player starts
// with it.
Problems DanglingPrerequisites(const Content& content);
// Every level with a recipe can be obtained: no prerequisite cycle keeps it out of reach.
Problems UnreachableLevels(const Content& content);
// The tower has obtainable levels enough to raise the world to the last stage.
Problems TowerShortOfLastStage(const Content& content);

// Every rule above, in that order.
Problems CheckContent(const Content& content);

// The stage of every obtainable level, by (type, level). Levels that cannot be obtained are left
// out.
std::map<std::pair<TechnologyType, int>, int> LevelStages(const Content& content);

}  // namespace hl::game::content
