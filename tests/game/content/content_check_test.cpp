// The content check: the shipped catalogues and camp must keep every content rule, and each rule
// must catch the fault it exists for in a tiny catalogue broken on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetKinds.h"
#include "engine/assets/ComponentKinds.h"
#include "game/GameKinds.h"
#include "game/core/GameStorage.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/ResourceStorage.h"
#include "game/tasks/TechnologyStorage.h"
#include "game/ui/TutorialPoint.h"
#include "game/ui/TutorialStorage.h"
#include "tests/game/content/CampLayoutReader.h"
#include "tests/game/content/ContentRules.h"

namespace hl::game::content {
namespace {

using R = ResourceType;
using T = TechnologyType;

// Puts each message on a line of its own, starting with a line break so the list stands clear of
// the text before it. No problems give an empty string.
std::string Joined(const Problems& problems) {
    std::string out;
    for (const std::string& p : problems) out += "\n  " + p;
    return out;
}

// ---- the shipped content -------------------------------------------------------------------------

class ShippedContent : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share one loaded copy and must not change it.
    // The kinds are registered before anything is loaded, because the database is given them to
    // build assets and components from. The catalogue pointers are borrowed from the database,
    // which therefore has to stay until TearDownTestSuite.
    static void SetUpTestSuite() {
        RegisterGameKinds(assetKinds, componentKinds);
        db = std::make_unique<AssetDatabase>(HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds);
        recipes = db->Load<RecipeStorage>("catalogues/recipes.json");
        techs = db->Load<TechnologyStorage>("catalogues/technologies.json");
        resources = db->Load<ResourceStorage>("catalogues/resources.json");
        backpack = db->Load<GameStorage>("config/game_storage.json")->GameBaseParameters().BackPackStartingSize();
        camp = ReadCampLayout(*db, "prefabs/camp_world.json");
    }
    static void TearDownTestSuite() { db.reset(); }

    // Content keeps references to the catalogues and camp, so the result is only good while the
    // suite's data is loaded. The starting technologies and last stage keep their defaults: hearth
    // level 1 and stage 5.
    Content Shipped() const { return Content{*recipes, *techs, *resources, camp, backpack}; }

    static inline AssetKinds assetKinds;
    static inline ComponentKinds componentKinds;
    static inline std::unique_ptr<AssetDatabase> db;
    static inline RecipeStorage* recipes = nullptr;
    static inline TechnologyStorage* techs = nullptr;
    static inline ResourceStorage* resources = nullptr;
    static inline int backpack = 0;
    // Plain data that stands on its own: the scene it was read from is gone once ReadCampLayout
    // returns.
    static inline CampLayout camp;
};

// Runs the rules together, so a single failure lists all the broken entries and not just the
// first.
TEST_F(ShippedContent, KeepsEveryRule) {
    const Problems problems = CheckContent(Shipped());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// A skill point's bubble promises a price ("Store 8 logs here ..."): it must be the price the
// recipe asks, or the player stores what was asked and still cannot buy.
TEST_F(ShippedContent, EveryTutorialBubbleNamesThePriceItsSkillAsks) {
    auto* tutorial = db->Load<TutorialStorage>("ui/tutorial.json");
    // Counts the bubbles really compared. Without it, rewording the texts so that none contains "
    // logs" would leave the test passing while checking nothing.
    int checked = 0;
    for (const TutorialPoint& point : tutorial->GetTutorial()) {
        const std::string& text = point.WorldDescription();
        const std::size_t logs = text.find(" logs");
        if (point.PointClass() != TechnologyClass::Skill || logs == std::string::npos) continue;
        // Finds the space before the number. In "Store 8 logs here", " logs" starts at 7 and the
        // search back from 6 stops at 5, so reading begins at 6. The piece cut out may run on past
        // the number, but stoi stops at the first character that is not a digit. When the number
        // opens the text there is no earlier space and reading begins at 0.
        std::size_t start = text.rfind(' ', logs - 1);
        const int promised = std::stoi(text.substr(start == std::string::npos ? 0 : start + 1, logs));
        const Recipe* recipe = recipes->GetRecipe(point.PointTechnology());
        ASSERT_NE(recipe, nullptr) << text;
        // Stays 0 when the recipe asks for no wood, so a bubble that promises logs for such a
        // skill fails the comparison below.
        int wood = 0;
        for (const ResourceUnit& cost : recipe->NecessaryResorces())
            if (cost.ResourceType() == R::Wood) wood = cost.ResourceCount();
        EXPECT_EQ(promised, wood) << text;
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no bubble names a price; the rule checks nothing";
}

TEST_F(ShippedContent, TheCampReaderSeesWhatTheWorldHolds) {
    // Meat and hide lie inside the boars, so they open with the boars and not at their own stage.
    bool sawHide = false;
    for (const CampNode& node : camp.nodes) {
        if (node.name.find("/Boar1/Hide") == std::string::npos) continue;
        sawHide = true;
        EXPECT_EQ(node.type, R::Skin);
        // Cutting the five characters of "/Hide" off the path leaves the path of the boar itself,
        // whose stage the hide must share.
        for (const CampNode& boar : camp.nodes)
            if (boar.name == node.name.substr(0, node.name.size() - 5)) {
                EXPECT_EQ(node.stage, boar.stage);
            }
    }
    EXPECT_TRUE(sawHide);
    // Being a set, it counts several piles of one kind in one building type once. The comparison
    // is exact, so an unexpected store fails as surely as a missing one.
    std::set<std::pair<T, R>> piles;
    for (const CampBuilding& building : camp.buildings)
        for (R stored : building.stores) piles.insert({building.type, stored});
    EXPECT_EQ(piles, (std::set<std::pair<T, R>>{{T::WoodWarehouse, R::Wood}, {T::StoneWarehouse, R::Stone}, {T::OreWarehouse, R::Ore}}));
}

TEST_F(ShippedContent, EveryTechnologyGrowsAndEveryStageOpensWork) {
    const Content content = Shipped();
    const auto stages = LevelStages(content);
    for (const TechnologyUnit& unit : techs->Techs()) {
        // Ends as the highest obtainable level of this technology. Levels that cannot be obtained
        // are absent from the map, so a technology with none stays at 0 and fails.
        int levels = 0;
        for (const auto& [key, stage] : stages)
            if (key.first == unit.GetTechnologyType()) levels = std::max(levels, key.second);
        EXPECT_GE(levels, 3) << unit.TechnologyName();
    }
    // Something new to work on at every stage, and every resource of the game asked for somewhere.
    std::set<int> stagesWithWork;
    std::set<R> asked;
    for (const Recipe& recipe : recipes->Recipes()) {
        // Uses at() on purpose for its strictness: a recipe whose level cannot be obtained has no
        // entry, and the exception fails the test where a plain lookup by index would add a stage
        // 0.
        stagesWithWork.insert(stages.at({recipe.NewTech().TechnologyType(), recipe.NewTech().TechnologyLevel()}));
        for (const ResourceUnit& need : recipe.NecessaryResorces()) asked.insert(need.ResourceType());
    }
    // Exact equality demands work at each stage from 1 to 5 and also rejects a level that could
    // start only after the last stage.
    EXPECT_EQ(stagesWithWork, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(asked, (std::set<R>{R::Wood, R::Stone, R::Ore, R::Iron, R::Food, R::Skin, R::Detail}));
}

// ---- each rule against a small catalogue broken on purpose --------------------------------------

// A camp that plays through: wood at stage 1, ore and a smelter at 2, a forge and boars with hide
// at 3; the tower's four levels raise it to stage 5; one skill paid from the wood store.
struct Mini {
    std::vector<Recipe> recipes;
    std::vector<TechnologyUnit> techs;
    std::vector<Resource> resources;
    CampLayout camp;

    // The last pair is the prerequisite. A construction recipe also passes its own type as the
    // third argument, where Skill below passes None.
    static Recipe Build(T type, int level, T needType, int needLevel, std::vector<ResourceUnit> needs) {
        return Recipe(TaskType::Construction, {type, level}, type, 3, std::move(needs), {needType, needLevel});
    }
    static Recipe Skill(T type, int level, T needType, int needLevel, std::vector<ResourceUnit> costs) {
        return Recipe(TaskType::Skil, {type, level}, T::None, 0, std::move(costs), {needType, needLevel});
    }
    // The number of entries is what counts: a card offers levels 1 up to that number.
    static std::vector<std::string> Pictures(int count) { return std::vector<std::string>(count, "picture"); }

    Mini() {
        // The stage of a level is one more than the highest tower level behind it. The wood store,
        // hearth 2, tower 1 and the skill need no tower and start at stage 1. The smelter needs
        // tower 1 and opens at 2, as does tower 2; the forge and tower 3 open at 3, and tower 4 at
        // 4. Finishing tower 4 raises the world to 5, the last stage. Hearth 1 has no recipe
        // because the player starts with it.
        recipes = {
            Build(T::WoodWarehouse, 1, T::Hearth, 1, {{R::Wood, 4}}),
            Build(T::Hearth, 2, T::WoodWarehouse, 1, {{R::Wood, 4}}),
            Build(T::Tower, 1, T::WoodWarehouse, 1, {{R::Wood, 5}}),
            Build(T::Smelter, 1, T::Tower, 1, {{R::Ore, 3}}),
            Build(T::Tower, 2, T::Smelter, 1, {{R::Iron, 2}}),
            Build(T::Forge, 1, T::Tower, 2, {{R::Iron, 2}}),
            Build(T::Tower, 3, T::Forge, 1, {{R::Detail, 2}}),
            Build(T::Tower, 4, T::Tower, 3, {{R::Skin, 2}, {R::Food, 2}}),
            Skill(T::Backpack, 1, T::WoodWarehouse, 1, {{R::Wood, 5}}),
        };
        // Picture counts match the highest level of each technology, counting the hearth level
        // owned at the start. A level added to one list needs its counterpart in the other.
        techs = {
            {T::Hearth, TechnologyClass::Building, Pictures(2), false, "Hearth"},
            {T::WoodWarehouse, TechnologyClass::Building, Pictures(1), true, "Wood store"},
            {T::Tower, TechnologyClass::Building, Pictures(4), false, "Tower"},
            {T::Smelter, TechnologyClass::Building, Pictures(1), false, "Smelter"},
            {T::Forge, TechnologyClass::Building, Pictures(1), false, "Forge"},
            {T::Backpack, TechnologyClass::Skill, Pictures(1), false, "Backpack"},
        };
        // The order matters to the broken cases, which reach Wood as entry 0, Detail as entry 3
        // and Food as the last. No size exceeds the backpack of 3 used in Check.
        resources = {{R::Wood, 1}, {R::Ore, 1}, {R::Iron, 1}, {R::Detail, 2}, {R::Skin, 1}, {R::Food, 1}};
        camp.buildings = {{"Hearth", T::Hearth, 1, {}}, {"Store", T::WoodWarehouse, 1, {R::Wood}}, {"Tower", T::Tower, 1, {}}, {"Smelter", T::Smelter, 2, {}}, {"Forge", T::Forge, 3, {}}};
        // The hide must stay last, since a broken case moves it through back(). Iron and Detail
        // have no nodes here; the smelter and forge buildings stand for their supply.
        camp.nodes = {{"Tree", R::Wood, 1, false}, {"Store", R::Wood, 1, true}, {"Ore", R::Ore, 2, false}, {"Bush", R::Food, 1, false}, {"Boar/Hide", R::Skin, 3, false}};
    }

    // Returns the entry itself, so a case can edit it in place. Type and level must both match,
    // and a miss throws, which makes a mistyped case fail loudly and not leave the catalogue
    // unbroken.
    Recipe& Of(T type, int level) {
        for (Recipe& recipe : recipes)
            if (recipe.NewTech() == Technology(type, level)) return recipe;
        throw std::logic_error("no such recipe in the mini catalogue");
    }
    void Drop(T type, int level) { std::erase(recipes, Of(type, level)); }
    // Finds the entry by the new recipe's own type and level, so it can change costs and
    // prerequisites but cannot add a level; a new one has to be pushed onto recipes.
    void Replace(const Recipe& recipe) { Of(recipe.NewTech().TechnologyType(), recipe.NewTech().TechnologyLevel()) = recipe; }
    TechnologyUnit& Tech(T type) {
        for (TechnologyUnit& unit : techs)
            if (unit.GetTechnologyType() == type) return unit;
        throw std::logic_error("no such technology in the mini catalogue");
    }
    CampBuilding& Building(T type) {
        for (CampBuilding& building : camp.buildings)
            if (building.type == type) return building;
        throw std::logic_error("no such building in the mini camp");
    }

    // Runs `rule` over this catalogue.
    Problems Check(const std::function<Problems(const Content&)>& rule) const {
        // Content holds references only, so these storages are locals that live until the rule has
        // returned. The messages come back by value and outlast them.
        const RecipeStorage recipeStorage(recipes);
        const TechnologyStorage techStorage(techs);
        const ResourceStorage resourceStorage(resources);
        return rule(Content{recipeStorage, techStorage, resourceStorage, camp, 3});
    }
};

// The baseline for the broken cases: because the untouched catalogue passes, a message in one of
// them can be put down to the single change that case makes.
TEST(ContentRules, TheMiniCampKeepsEveryRule) {
    const Problems problems = Mini().Check(CheckContent);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

struct BrokenCase {
    // Serves as the failure text and also as the test's name, so it must be different for each
    // case even after its punctuation is replaced.
    const char* fault;
    std::function<void(Mini&)> breakIt;
    std::function<Problems(const Content&)> rule;
    std::vector<std::string> named;  // every piece must appear in one of the rule's messages
};

class BrokenCatalogue : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCatalogue, TheRuleNamesTheEntryAtFault) {
    const BrokenCase& c = GetParam();
    // A fresh catalogue for each case, so no change carries over to the next.
    Mini mini;
    c.breakIt(mini);
    const Problems problems = mini.Check(c.rule);
    ASSERT_FALSE(problems.empty()) << c.fault << ": the rule let it pass";
    // One message has to contain all the pieces; finding them scattered over several does not
    // count. Further messages are allowed, since one change can upset more than one entry.
    const bool named = std::any_of(problems.begin(), problems.end(), [&](const std::string& message) {
        return std::all_of(c.named.begin(), c.named.end(),
                           [&](const std::string& piece) { return message.find(piece) != std::string::npos; });
    });
    EXPECT_TRUE(named) << c.fault << ":" << Joined(problems);
}

using M = Mini;
// Each row makes one change and runs just the rule meant to catch it. The numbers follow from the
// stages above: the forge can start at 3, so a site at 4 is late; tower 4 starts at 4, so hides at
// 5 are late; without tower 4 the world stops at stage 4. The 11 wood is one more than the 10
// expected in the message. Names are those of the catalogue, such as "Wood store", while Workshop
// has no entry there and is expected by its number.
const BrokenCase kBrokenCases[] = {
    {"a level between two others has no recipe", [](M& m) { m.Drop(T::Tower, 3); }, LevelsWithoutRecipe, {"Tower level 3"}},
    {"a picture is missing for a level the card offers",
     [](M& m) { m.Tech(T::Hearth) = {T::Hearth, TechnologyClass::Building, M::Pictures(1), false, "Hearth"}; },
     CardsWithoutPictures,
     {"Hearth level 2", "picture"}},
    {"a recipe makes a technology the catalogue does not know",
     [](M& m) { m.recipes.push_back(M::Build(T::Workshop, 1, T::Tower, 1, {{R::Wood, 2}})); },
     CardsWithoutPictures,
     {"technology 9 level 1"}},
    {"a skill costs a resource no warehouse stores",
     [](M& m) { m.Replace(M::Skill(T::Backpack, 1, T::WoodWarehouse, 1, {{R::Wood, 2}, {R::Ore, 2}})); },
     UnpayableSkillCosts,
     {"Backpack level 1", "Ore", "no warehouse"}},
    {"a skill is offered before its warehouse is built",
     [](M& m) { m.Replace(M::Skill(T::Backpack, 1, T::Hearth, 1, {{R::Wood, 2}})); },
     UnpayableSkillCosts,
     {"Backpack level 1", "Wood"}},
    {"a skill costs more than its warehouse holds",
     [](M& m) { m.Replace(M::Skill(T::Backpack, 1, T::WoodWarehouse, 1, {{R::Wood, 11}})); },
     UnpayableSkillCosts,
     {"Backpack level 1", "11 Wood", "10"}},
    {"a resource takes no backpack space", [](M& m) { m.resources[0] = {R::Wood, 0}; }, BadResourceSizes, {"Wood", "size 0"}},
    {"a resource is larger than the starting backpack", [](M& m) { m.resources[3] = {R::Detail, 4}; }, BadResourceSizes, {"Detail", "size 4"}},
    {"a recipe needs a resource without an entry", [](M& m) { m.resources.pop_back(); }, BadResourceSizes, {"Food", "Tower level 4"}},
    {"iron is asked for at the first stage",
     [](M& m) { m.Replace(M::Build(T::Hearth, 2, T::WoodWarehouse, 1, {{R::Iron, 2}})); },
     UnsuppliedNeeds,
     {"Hearth level 2", "Iron"}},
    {"iron is asked for before the smelter is built",
     [](M& m) { m.Replace(M::Build(T::Smelter, 1, T::Tower, 1, {{R::Iron, 1}})); },
     UnsuppliedNeeds,
     {"Smelter level 1", "Iron", "Smelter"}},
    {"details are asked for before the forge is built",
     [](M& m) { m.Replace(M::Build(T::Forge, 1, T::Tower, 2, {{R::Detail, 1}})); },
     UnsuppliedNeeds,
     {"Forge level 1", "Detail", "Forge"}},
    {"hides are asked for before the animals come", [](M& m) { m.camp.nodes.back().stage = 5; }, UnsuppliedNeeds, {"Tower level 4", "Skin"}},
    {"a building's site opens after its first level can start", [](M& m) { m.Building(T::Forge).stage = 4; }, UnsuppliedNeeds, {"Forge level 1", "stage 4"}},
    {"a prerequisite names a level no recipe makes",
     [](M& m) { m.Replace(M::Build(T::Tower, 1, T::WoodWarehouse, 3, {{R::Wood, 5}})); },
     DanglingPrerequisites,
     {"Tower level 1", "Wood store level 3"}},
    {"two levels wait on each other",
     [](M& m) { m.Replace(M::Build(T::WoodWarehouse, 1, T::Hearth, 2, {{R::Wood, 4}})); },
     UnreachableLevels,
     {"Wood store level 1", "never"}},
    {"the tower stops short of the last stage", [](M& m) { m.Drop(T::Tower, 4); }, TowerShortOfLastStage, {"Tower", "stage 4"}},
};

INSTANTIATE_TEST_SUITE_P(Rules, BrokenCatalogue, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so everything else becomes an underscore: "a resource takes
                             // no backpack space" turns into a_resource_takes_no_backpack_space.
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             std::string name;
                             for (const char* p = info.param.fault; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
}  // namespace hl::game::content
