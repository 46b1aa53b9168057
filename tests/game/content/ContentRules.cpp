/*
 * Checks technologies, recipes, resources and the camp layout against each other and describes
 * each contradiction in a sentence. Every rule takes the content as const and returns its own list
 * of problems, and CheckContent joins those lists. Rules that depend on progress call FindReach,
 * which works out the levels a player can obtain, what each one implies is already owned, and the
 * camp stage at which it can be started. Where several recipes make the same level, rules that
 * walk the recipes go through FirstRecipes and judge only the first.
 */
#include "tests/game/content/ContentRules.h"

#include <algorithm>
#include <set>
#include <utility>

namespace hl::game::content {
namespace {

using Key = std::pair<TechnologyType, int>;
using Owned = std::map<TechnologyType, int>;  // type -> highest level owned

// The switch has no default, so a compiler can warn when a new resource type is left out. A value
// that matches no case ends up as "resource" and its number.
std::string ResourceName(ResourceType type) {
    switch (type) {
        case ResourceType::None: return "None";
        case ResourceType::Wood: return "Wood";
        case ResourceType::Stone: return "Stone";
        case ResourceType::Ore: return "Ore";
        case ResourceType::Iron: return "Iron";
        case ResourceType::Food: return "Food";
        case ResourceType::Skin: return "Skin";
        case ResourceType::Detail: return "Detail";
        case ResourceType::Animal: return "Animal";
    }
    return "resource " + std::to_string(static_cast<int>(type));
}

// Falls back to the type's number when there is no entry or its name is empty, so that a problem
// can still be traced to a technology.
std::string TechName(const Content& content, TechnologyType type) {
    const TechnologyUnit* unit = content.techs.GetTech(type);
    if (unit && !unit->TechnologyName().empty()) return unit->TechnologyName();
    return "technology " + std::to_string(static_cast<int>(type));
}

std::string LevelName(const Content& content, TechnologyType type, int level) {
    return TechName(content, type) + " level " + std::to_string(level);
}

std::string LevelName(const Content& content, const Technology& tech) {
    return LevelName(content, tech.TechnologyType(), tech.TechnologyLevel());
}

// Level 0 stands for not owned, which lets callers compare levels without checking first whether
// the type is present.
int LevelOf(const Owned& owned, TechnologyType type) {
    auto it = owned.find(type);
    return it == owned.end() ? 0 : it->second;
}

// Keeps the higher level of each type: merging {Tower 2, Forge 1} into {Tower 1} gives {Tower 2,
// Forge 1}. A type missing from the target starts at 0.
void Merge(Owned& into, const Owned& from) {
    for (const auto& [type, level] : from) into[type] = std::max(into[type], level);
}

// The recipe the game would use for each level: the first one in list order.
std::vector<const Recipe*> FirstRecipes(const Content& content) {
    std::vector<const Recipe*> out;
    std::set<Key> seen;
    for (const Recipe& recipe : content.recipes.Recipes()) {
        const Technology& made = recipe.NewTech();
        // The insert succeeds only the first time a type and level appear, so later recipes for
        // the same level are left out. The stored pointers refer to elements of the recipe list
        // and are valid only as long as that list is.
        if (seen.insert({made.TechnologyType(), made.TechnologyLevel()}).second) out.push_back(&recipe);
    }
    return out;
}

// True for the starting level and for those below it: a technology that starts at level 3 also
// counts as started at levels 1 and 2.
bool StartsWith(const Content& content, TechnologyType type, int level) {
    return std::any_of(content.startingTechnologies.begin(), content.startingTechnologies.end(),
                       [&](const Technology& t) { return t.TechnologyType() == type && t.TechnologyLevel() >= level; });
}

// What the player can obtain, found by repeating "a level whose previous level and prerequisite
// are owned can be obtained" until nothing changes. Levels in a prerequisite cycle never qualify.
struct Reach {
    // Starting levels are entered in this map only. They have no entry in ownedBefore or stage, so
    // a lookup there has to allow for a miss.
    std::map<Key, Owned> ownedAfter;   // everything implied once the level is obtained
    std::map<Key, Owned> ownedBefore;  // everything implied when the level can be started
    // The camp stage at which the level can be started, which is 1 plus the Tower level owned
    // before it. Tower level 1 itself therefore belongs to stage 1, and whatever requires it to
    // stage 2 or later.
    std::map<Key, int> stage;
};

Reach FindReach(const Content& content) {
    Reach reach;
    for (const Technology& start : content.startingTechnologies) {
        // Each level up to the starting one maps to the full starting level, because the player
        // has that from the outset. A start at level 3 makes levels 1, 2 and 3 all imply level 3.
        for (int level = 1; level <= start.TechnologyLevel(); ++level)
            reach.ownedAfter[{start.TechnologyType(), level}] = {{start.TechnologyType(), start.TechnologyLevel()}};
    }
    const std::vector<const Recipe*> recipes = FirstRecipes(content);
    // A recipe may be listed before the one it depends on, so the list is walked again until a
    // pass adds nothing. The loop ends because each further pass needs at least one new level, and
    // there are only as many as there are recipes.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Recipe* recipe : recipes) {
            const TechnologyType type = recipe->NewTech().TechnologyType();
            const int level = recipe->NewTech().TechnologyLevel();
            const Key key{type, level};
            // Levels below 1 are left for UnreachableLevels to report. Skipping levels already
            // reached keeps their first result and lets the loop come to an end.
            if (level < 1 || reach.ownedAfter.contains(key)) continue;
            Owned before;
            if (level > 1) {
                auto previous = reach.ownedAfter.find({type, level - 1});
                if (previous == reach.ownedAfter.end()) continue;
                Merge(before, previous->second);
            }
            const Technology& needed = recipe->NecessaryTechnology();
            // A type of None or a level below 1 does not hold the recipe back here. A real type
            // with a level below 1 is reported by DanglingPrerequisites.
            if (needed.TechnologyType() != TechnologyType::None && needed.TechnologyLevel() >= 1) {
                auto prerequisite = reach.ownedAfter.find({needed.TechnologyType(), needed.TechnologyLevel()});
                if (prerequisite == reach.ownedAfter.end()) continue;
                // The player must have both the previous level and the prerequisite, so what they
                // imply is combined. If one implies Tower 1 and the other Tower 2, the result has
                // Tower 2 and the stage below becomes 3.
                Merge(before, prerequisite->second);
            }
            Owned after = before;
            after[type] = std::max(after[type], level);
            reach.ownedBefore[key] = before;
            reach.stage[key] = 1 + LevelOf(before, TechnologyType::Tower);
            reach.ownedAfter[key] = std::move(after);
            grew = true;
        }
    }
    return reach;
}

// Returns the first building of that type in the layout, or null if there is none; the pointer
// refers into the content.
const CampBuilding* BuildingOf(const Content& content, TechnologyType type) {
    for (const CampBuilding& building : content.camp.buildings)
        if (building.type == type) return &building;
    return nullptr;
}

// Warehouse nodes are left out because they store a resource and are not a source of it. A node
// that opens at stage 2 counts for stage 2 and for all later ones.
bool NodeOpenBy(const Content& content, ResourceType type, int stage) {
    return std::any_of(content.camp.nodes.begin(), content.camp.nodes.end(), [&](const CampNode& node) {
        return !node.warehouse && node.type == type && node.stage <= stage;
    });
}

// Why a production building cannot serve a level of `stage` owning `owned`, or "".
std::string ProductionGap(const Content& content, TechnologyType place, int stage, const Owned& owned) {
    // The checks run from the most basic reason to the least, and only the first that applies is
    // returned. The null check has to come before the stage is read.
    const CampBuilding* building = BuildingOf(content, place);
    if (!building) return "the camp has no " + TechName(content, place);
    if (building->stage > stage)
        return "the camp's " + TechName(content, place) + " opens only at stage " + std::to_string(building->stage);
    // An open site is not enough. What the level already implies must include at least level 1 of
    // the building, or it could not yet produce anything.
    if (LevelOf(owned, place) < 1) return "its prerequisites do not build the " + TechName(content, place);
    return {};
}

// Why `type` cannot be had at `stage` owning `owned`, or "".
std::string SupplyGap(const Content& content, ResourceType type, int stage, const Owned& owned) {
    switch (type) {
        // These are gathered straight from nodes, so one open node is enough and no building has
        // to be owned.
        case ResourceType::Wood:
        case ResourceType::Stone:
        case ResourceType::Ore:
        case ResourceType::Food:
        case ResourceType::Skin:
            if (NodeOpenBy(content, type, stage)) return {};
            return "no " + ResourceName(type) + " node opens by then";
        case ResourceType::Iron:
        case ResourceType::Detail: {
            // Iron is smelted from ore; details are forged from that iron.
            if (!NodeOpenBy(content, ResourceType::Ore, stage)) return "no Ore node opens by then";
            std::string gap = ProductionGap(content, TechnologyType::Smelter, stage, owned);
            // The Forge is looked at only if the Smelter is in order, so details get a single
            // reason, the earliest break in the chain.
            if (gap.empty() && type == ResourceType::Detail) gap = ProductionGap(content, TechnologyType::Forge, stage, owned);
            return gap;
        }
        case ResourceType::None:
        case ResourceType::Animal:
            break;
    }
    return "nothing in the camp yields it";
}

// Level 1 holds the base amount and each further level adds the same step: a base of 10 and a step
// of 5 give 20 at level 3. The formula holds from level 1 up, so callers must not pass 0 for a
// warehouse that is not built.
int WarehouseCapacity(const TechnologyUnit& unit, int level) {
    return unit.BaseWHCapacity() + unit.AdditionlCapacity() * (level - 1);
}

// Either the recipe's task type or the technology's class is enough. A technology without an entry
// can still count through its recipe.
bool IsSkill(const Content& content, const Recipe& recipe) {
    const TechnologyUnit* unit = content.techs.GetTech(recipe.NewTech().TechnologyType());
    return recipe.TaskType() == TaskType::Skil || (unit && unit->GetTechnologyClass() == TechnologyClass::Skill);
}

}  // namespace

Problems LevelsWithoutRecipe(const Content& content) {
    Problems problems;
    for (const TechnologyUnit& unit : content.techs.Techs()) {
        // The number of pictures is taken as the number of levels the technology has, so a unit
        // with three pictures is checked for levels 1 to 3.
        const int levels = static_cast<int>(unit.TechnologyIcons().size());
        for (int level = 1; level <= levels; ++level) {
            // Levels the player starts with are never made, so they need no recipe.
            if (StartsWith(content, unit.GetTechnologyType(), level)) continue;
            if (!content.recipes.GetRecipe(Technology(unit.GetTechnologyType(), level)))
                problems.push_back(LevelName(content, unit.GetTechnologyType(), level) + " has no recipe");
        }
    }
    return problems;
}

Problems CardsWithoutPictures(const Content& content) {
    Problems problems;
    for (const TechnologyUnit& unit : content.techs.Techs()) {
        if (unit.TechnologyIcons().empty()) problems.push_back(TechName(content, unit.GetTechnologyType()) + " has no pictures");
    }
    // Looks from the camp's side as well, since a building type without an entry would not turn up
    // in the walk over the entries above.
    for (const CampBuilding& building : content.camp.buildings) {
        if (!content.techs.GetTech(building.type))
            problems.push_back("building " + building.name + " has no technology entry");
    }
    for (const Recipe* recipe : FirstRecipes(content)) {
        const Technology& made = recipe->NewTech();
        const TechnologyUnit* unit = content.techs.GetTech(made.TechnologyType());
        if (!unit) {
            problems.push_back("the recipe of " + LevelName(content, made) + " names a technology without an entry");
            // Without an entry there are no pictures to count, so the recipe is finished with
            // after this one problem.
            continue;
        }
        const int pictures = static_cast<int>(unit->TechnologyIcons().size());
        // Pictures are counted from level 1, so with three pictures level 3 passes and level 4 is
        // reported.
        if (made.TechnologyLevel() > pictures)
            problems.push_back(LevelName(content, made) + " has no picture (the card has " + std::to_string(pictures) + ")");
    }
    return problems;
}

Problems UnpayableSkillCosts(const Content& content) {
    Problems problems;
    const Reach reach = FindReach(content);
    for (const Recipe* recipe : FirstRecipes(content)) {
        if (!IsSkill(content, *recipe)) continue;
        const Technology& made = recipe->NewTech();
        const std::string who = LevelName(content, made);
        // Not found for a level that can never be obtained or that the player starts with. What is
        // owned at that point is then unknown, so such a level is checked only for whether any
        // warehouse stores the resource.
        auto owned = reach.ownedBefore.find({made.TechnologyType(), made.TechnologyLevel()});
        for (const ResourceUnit& cost : recipe->NecessaryResorces()) {
            const std::string what = ResourceName(cost.ResourceType());
            bool stored = false;
            int bestCapacity = 0;
            for (const CampBuilding& building : content.camp.buildings) {
                const TechnologyUnit* unit = content.techs.GetTech(building.type);
                if (!unit || !unit->IsWarehouce()) continue;
                // Being a warehouse is not enough; the building must also list this resource among
                // its stores.
                if (std::find(building.stores.begin(), building.stores.end(), cost.ResourceType()) == building.stores.end())
                    continue;
                stored = true;
                const int level = owned == reach.ownedBefore.end() ? 0 : LevelOf(owned->second, building.type);
                // Takes the largest single warehouse and does not add them up, so two that hold 20
                // and 30 give 30. One that the prerequisites have not built yet has level 0 and
                // adds nothing, although it has already set stored.
                if (level >= 1) bestCapacity = std::max(bestCapacity, WarehouseCapacity(*unit, level));
            }
            // At most one problem per cost, with the most basic reason first: nowhere to store it,
            // then not built in time, then too small. A cost equal to the capacity passes.
            if (!stored) {
                problems.push_back(who + " costs " + what + ", which no warehouse stores");
            } else if (owned != reach.ownedBefore.end() && bestCapacity == 0) {
                problems.push_back(who + " costs " + what + " before its prerequisites build a warehouse for it");
            } else if (owned != reach.ownedBefore.end() && cost.ResourceCount() > bestCapacity) {
                problems.push_back(who + " costs " + std::to_string(cost.ResourceCount()) + " " + what +
                                   " but its warehouse holds only " + std::to_string(bestCapacity) + " by then");
            }
        }
    }
    return problems;
}

Problems BadResourceSizes(const Content& content) {
    Problems problems;
    for (const Resource& resource : content.resources.Resources()) {
        const int size = resource.ResourceSize();
        // Both ends are allowed: with a starting backpack of 10, a size of 10 passes while 0 and
        // 11 are reported.
        if (size < 1 || size > content.backpackStartingSize)
            problems.push_back(ResourceName(resource.GetResourceType()) + " has size " + std::to_string(size) +
                               ", outside 1.." + std::to_string(content.backpackStartingSize) + " (the starting backpack)");
    }
    // Remembers the missing resources already mentioned, so each appears once, with the first
    // recipe that needs it.
    std::set<ResourceType> reported;
    for (const Recipe* recipe : FirstRecipes(content)) {
        for (const ResourceUnit& need : recipe->NecessaryResorces()) {
            // The order of the two tests matters: a resource that has an entry stops at the first,
            // so only missing ones are added to the set.
            if (content.resources.GetConcreteResource(need.ResourceType()) || !reported.insert(need.ResourceType()).second)
                continue;
            problems.push_back(ResourceName(need.ResourceType()) + " has no resource entry, but " +
                               LevelName(content, recipe->NewTech()) + " needs it");
        }
    }
    return problems;
}

Problems UnsuppliedNeeds(const Content& content) {
    Problems problems;
    const Reach reach = FindReach(content);
    for (const Recipe* recipe : FirstRecipes(content)) {
        const Technology& made = recipe->NewTech();
        const Key key{made.TechnologyType(), made.TechnologyLevel()};
        // Levels owned from the start have no stage either, so a recipe for one of them is skipped
        // here too.
        auto stageIt = reach.stage.find(key);
        if (stageIt == reach.stage.end()) continue;  // never obtained: UnreachableLevels reports it
        const int stage = stageIt->second;
        // FindReach fills stage and ownedBefore for the same keys, so at() cannot miss once the
        // stage has been found.
        const Owned& owned = reach.ownedBefore.at(key);
        const std::string who = LevelName(content, made) + " (stage " + std::to_string(stage) + ")";
        if (recipe->TaskType() == TaskType::Construction) {
            // Only the site has to be open, not the building owned, because the recipe may be the
            // one that puts it up. ProductionGap is stricter and asks for level 1.
            const CampBuilding* site = BuildingOf(content, recipe->ProductionPlace());
            if (!site)
                problems.push_back(who + " is built at " + TechName(content, recipe->ProductionPlace()) +
                                   ", which the camp does not have");
            else if (site->stage > stage)
                problems.push_back(who + " is built at " + TechName(content, recipe->ProductionPlace()) +
                                   ", whose site opens only at stage " + std::to_string(site->stage));
        }
        for (const ResourceUnit& need : recipe->NecessaryResorces()) {
            // Judged by what is owned before the level, so a level cannot rely on its own result.
            // A first Smelter level that costs Iron is reported even when Ore is open, since no
            // Smelter stands yet to make it.
            const std::string gap = SupplyGap(content, need.ResourceType(), stage, owned);
            if (!gap.empty()) problems.push_back(who + " needs " + ResourceName(need.ResourceType()) + ", but " + gap);
        }
    }
    return problems;
}

Problems DanglingPrerequisites(const Content& content) {
    Problems problems;
    for (const Recipe* recipe : FirstRecipes(content)) {
        const Technology& needed = recipe->NecessaryTechnology();
        if (needed.TechnologyType() == TechnologyType::None) continue;
        // Asks only whether the level is defined by a recipe or a start, not whether it can be
        // reached. Two levels that require each other pass here and are reported by
        // UnreachableLevels.
        const bool exists = needed.TechnologyLevel() >= 1 &&
                            (content.recipes.GetRecipe(needed) ||
                             StartsWith(content, needed.TechnologyType(), needed.TechnologyLevel()));
        if (!exists)
            problems.push_back(LevelName(content, recipe->NewTech()) + " requires " + LevelName(content, needed) +
                               ", a level that does not exist");
    }
    return problems;
}

Problems UnreachableLevels(const Content& content) {
    Problems problems;
    const Reach reach = FindReach(content);
    for (const Recipe* recipe : FirstRecipes(content)) {
        const Technology& made = recipe->NewTech();
        // FindReach ignores these levels, so without this branch they would be reported below as
        // waiting on something.
        if (made.TechnologyLevel() < 1) {
            problems.push_back("a recipe of " + TechName(content, made.TechnologyType()) + " makes level " +
                               std::to_string(made.TechnologyLevel()));
            continue;
        }
        if (reach.ownedAfter.contains({made.TechnologyType(), made.TechnologyLevel()})) continue;
        // Names the nearest obstacle. If level 2 is out of reach, level 3 is said to wait on level
        // 2. If the previous level is fine, the prerequisite must be what is missing, because
        // FindReach would otherwise have accepted the recipe.
        const bool previousOwned =
            made.TechnologyLevel() == 1 || reach.ownedAfter.contains({made.TechnologyType(), made.TechnologyLevel() - 1});
        const Technology waitsOn =
            previousOwned ? recipe->NecessaryTechnology() : Technology(made.TechnologyType(), made.TechnologyLevel() - 1);
        problems.push_back(LevelName(content, made) + " can never be obtained: it waits on " + LevelName(content, waitsOn));
    }
    return problems;
}

Problems TowerShortOfLastStage(const Content& content) {
    const Reach reach = FindReach(content);
    int levels = 0;
    // The highest level reached is also the number of levels, because FindReach accepts a level
    // only after the one below it.
    for (const auto& [key, owned] : reach.ownedAfter)
        if (key.first == TechnologyType::Tower) levels = std::max(levels, key.second);
    // Tower level n opens stage n + 1, so a last stage of 4 needs three levels. With only two the
    // camp stops at stage 3 and the problem is reported.
    if (levels + 1 >= content.lastStage) return {};
    return {TechName(content, TechnologyType::Tower) + " raises the camp only to stage " + std::to_string(levels + 1) + " (" +
            std::to_string(levels) + " levels can be obtained); stage " + std::to_string(content.lastStage) + " needs " +
            std::to_string(content.lastStage - 1)};
}

Problems CheckContent(const Content& content) {
    Problems all;
    // The order here is the order of the problems in the result. The rules have to share one
    // signature for this list to compile, and a new rule runs as part of CheckContent only once it
    // is added here.
    for (auto rule : {LevelsWithoutRecipe, CardsWithoutPictures, UnpayableSkillCosts, BadResourceSizes, UnsuppliedNeeds,
                      DanglingPrerequisites, UnreachableLevels, TowerShortOfLastStage}) {
        Problems found = rule(content);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

// Holds only the levels reached through a recipe; those the player starts with are absent, as are
// those that can never be obtained.
std::map<std::pair<TechnologyType, int>, int> LevelStages(const Content& content) { return FindReach(content).stage; }

}  // namespace hl::game::content
