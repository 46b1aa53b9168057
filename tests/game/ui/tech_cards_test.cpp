// The building and skill cards over a tiny catalogue: every state of a card as one table, buying
// a skill, and the warehouse counter.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/core/DependencyContainer.h"
#include "game/dispatch/TaskSystem.h"
#include "game/player/PlayerStorage.h"
#include "game/player/PlayerWarehouse.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/ResourceStorage.h"
#include "game/tasks/TechnologyStorage.h"
#include "game/ui/ActiveTutorial.h"
#include "game/ui/SkillViewer.h"
#include "game/ui/TechViewer.h"
#include "game/ui/WHViewer.h"
#include "game/world/BuildingController.h"
#include "tests/game/player/FakeKeyValueStore.h"

namespace hl::game {
namespace {

using T = TechnologyType;
using R = ResourceType;

// The level text is green for a technology not yet owned, red at the top level and white in
// between.
const Color kWhite{1, 1, 1, 1}, kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1};

// The level is the one the recipe leads to: a card at Forge 1 looks up the recipe for Forge 2.
// Leaving out the last argument means no prerequisite.
Recipe Building(T type, int level, std::vector<ResourceUnit> cost, Technology needs = {}) {
    return Recipe(TaskType::Construction, Technology(type, level), type, 4, std::move(cost), needs);
}
Recipe Skill(T type, int level, std::vector<ResourceUnit> cost, Technology needs = {}) {
    return Recipe(TaskType::Skil, Technology(type, level), T::Hearth, 0, std::move(cost), needs);
}

// Forge: three levels, level 1 free of prerequisites, level 2 waiting on the smelter. Workshop:
// three pictures but recipes only up to level 1. Hunting: level 1 free, 2 after Forge 2, 3 after
// Backpack 2 (a skill prerequisite); no level 4. Backpack: a recipe for level 1 only.
struct Catalogue {
    // The number of pictures acts as the highest level: Forge at 3 of 3 reads "MAX", while
    // Workshop at 1 of 3 still reads "lvl:2" although it has no recipe left. Buildings show the
    // picture of the level they offer, skills keep their first one.
    TechnologyStorage techs{std::vector<TechnologyUnit>{
        {T::Forge, TechnologyClass::Building, {"forge_1", "forge_2", "forge_3"}, false, "Forge", "Makes details"},
        {T::Smelter, TechnologyClass::Building, {"smelter_1", "smelter_2"}, false, "Smelter", "Melts ore"},
        {T::Workshop, TechnologyClass::Building, {"workshop_1", "workshop_2", "workshop_3"}, false, "Workshop", ""},
        {T::Hunting, TechnologyClass::Skill, {"hunting_1", "hunting_2", "hunting_3"}, false, "Hunting", "Spears"},
        {T::Backpack, TechnologyClass::Skill, {"backpack_1", "backpack_2"}, false, "Backpack", ""},
    }};
    // Forge 3 asks for no prerequisite, so the table's level 2 building needs no smelter, although
    // Forge 2 does.
    RecipeStorage recipes{std::vector<Recipe>{
        Building(T::Forge, 1, {{R::Wood, 5}, {R::Stone, 3}}),
        Building(T::Forge, 2, {{R::Stone, 8}}, Technology(T::Smelter, 1)),
        Building(T::Forge, 3, {{R::Wood, 9}, {R::Stone, 9}}),
        Building(T::Workshop, 1, {{R::Wood, 2}}),
        Skill(T::Hunting, 1, {{R::Wood, 4}}),
        Skill(T::Hunting, 2, {{R::Wood, 6}, {R::Stone, 1}}, Technology(T::Forge, 2)),
        Skill(T::Hunting, 3, {{R::Wood, 1}}, Technology(T::Backpack, 2)),
        Skill(T::Backpack, 1, {{R::Wood, 7}}),
    }};
    ResourceStorage resources{std::vector<Resource>{{R::Wood, 1, "icon_wood"}, {R::Stone, 1, "icon_stone"}}};
};

// A card with every widget the data gives a card, three cost counters.
void Dress(TechCard* card, Scene& scene, T type, const Catalogue& c, PlayerStorage& storage,
           DependencyContainer& registry) {
    GameObject* root = &card->gameObject();
    card->ViewerTechnologyType = type;
    card->playerStorageSO = &storage;
    // The card's fields take non-const pointers, hence the casts. The card refers to this
    // catalogue rather than to a copy, so the catalogue must outlive it.
    card->technologyStorageSO = const_cast<TechnologyStorage*>(&c.techs);
    card->recipeStorageSO = const_cast<RecipeStorage*>(&c.recipes);
    card->dependencyContainerSO = &registry;
    // Children start dormant like the root, so the wiring can be finished before MakeCard brings
    // the card to life.
    auto child = [&](const char* name, GameObject* parent) { return scene.CreateDormant(name, parent); };
    card->techName = child("Name", root)->AddComponent<Text>();
    card->techDescription = child("Description", root)->AddComponent<Text>();
    card->techIcon = child("Icon", root)->AddComponent<Image>();
    card->techLevel = child("Level", root)->AddComponent<Text>();
    card->actionContainer = child("Action", root);
    // Button and counters hang below the action block, so hiding that one object takes the whole
    // group off screen without touching their own active flags.
    card->actionButton = child("Button", card->actionContainer.Get())->AddComponent<Button>();
    // No recipe in the catalogue costs more than two resources, so with three counters at least
    // one is left over and has to be hidden by the card.
    for (int i = 0; i < 3; ++i) {
        GameObject* cost = child("Cost", card->actionContainer.Get());
        auto* counter = cost->AddComponent<ResourceViewer>();
        counter->resourceStorageSO = const_cast<ResourceStorage*>(&c.resources);
        counter->resourceIcon = child("Icon", cost)->AddComponent<Image>();
        counter->resourceText = child("Count", cost)->AddComponent<Text>();
        card->resViewers.emplace_back(counter);
    }
    card->needContainer = child("Need", root);
    card->needDescription = child("Text", card->needContainer.Get())->AddComponent<Text>();
    card->needIcon = child("Icon", card->needContainer.Get())->AddComponent<Image>();
    card->tutorial = child("Tutorial", root)->AddComponent<RectTransform>();
    card->tutorialText = child("Text", &card->tutorial->gameObject())->AddComponent<Text>();
}

// Works for both kinds of card. The order is create, wire, then birth: a card born before Dress
// would come to life with unset references.
template <class Card>
Card* MakeCard(Scene& scene, T type, const Catalogue& c, PlayerStorage& storage, DependencyContainer& registry) {
    auto* card = scene.CreateDormant("Card")->AddComponent<Card>();
    Dress(card, scene, type, c, storage, registry);
    scene.Birth(&card->gameObject());
    return card;
}

// The player, its two warehouses and the scene the cards live in.
struct CardWorld {
    // The scene is declared after the catalogue, the storage and the registry, so it and its cards
    // are destroyed before the things they point to.
    Catalogue catalogue;
    testing::FakeKeyValueStore store;
    PlayerStorage storage;
    DependencyContainer registry;
    Scene scene;
    // Shared with the player, so a test can change or read the stock directly while the cards see
    // it through the player.
    std::shared_ptr<PlayerWarehouse> wood = std::make_shared<PlayerWarehouse>(R::Wood, 20, T::WoodWarehouse);
    std::shared_ptr<PlayerWarehouse> stone = std::make_shared<PlayerWarehouse>(R::Stone, 20, T::StoneWarehouse);

    // Warehouses are added after the load, because loading a player replaces its warehouse
    // records. Stone is fixed at 10, enough for any skill here, so the wood stock alone decides
    // what a skill card can afford.
    CardWorld(int woodStock, const std::vector<Technology>& owned) {
        storage.SetStore(&store);
        storage.LoadPlayer();
        Player& player = storage.ConcretePlayer();
        player.AddWarehouse(wood);
        player.AddWarehouse(stone);
        wood->PutInTheWarehouse(woodStock);
        stone->PutInTheWarehouse(10);
        // Levels are gained one call at a time: an entry for Forge 2 makes two calls. Neither cost
        // nor prerequisite is checked, which lets a row own Hunting 2 without the forge it would
        // normally wait for.
        for (const Technology& tech : owned)
            for (int i = 0; i < tech.TechnologyLevel(); ++i) player.AddUpgradeTechnology(tech.TechnologyType(), false);
    }
    template <class Card>
    Card* Make(T type) {
        return MakeCard<Card>(scene, type, catalogue, storage, registry);
    }
};

// Lists counters in their order on the card, each as sprite and amount, such as "icon_wood 5". It
// reads a counter's own active flag, so a hidden parent block doesn't empty the list.
std::vector<std::string> ShownCosts(const TechCard& card) {
    std::vector<std::string> shown;
    for (const Ref<ResourceViewer>& counter : card.resViewers)
        if (counter->gameObject().ActiveSelf()) shown.push_back(counter->resourceIcon->sprite + " " + counter->resourceText->text);
    return shown;
}

TEST(TechCards, EveryStateShowsItsLevelTextBlocksAndButton) {
    constexpr const char* kHidden = "hidden";
    constexpr const char* kAnyIcon = "any";
    struct Case {
        const char* state;
        bool skill;
        T type;
        std::vector<Technology> owned;  // the card's own level among them
        int wood;
        const char* levelText;
        Color levelColor;
        const char* picture;
        bool action;
        const char* needText;  // "" when the need block is hidden
        const char* needIcon;  // its sprite, kHidden, or kAnyIcon when left as it was
        std::vector<std::string> costs;
        // Left empty, the button check is skipped for that row.
        std::optional<bool> buttonUsable;  // skills only
    };
    // Building rows have no wood and still show their action block, since stock doesn't matter
    // there. A skill button follows the cost even when the block is hidden: Hunting 2 locked by
    // the forge costs 6 wood and 1 stone with 10 of each, so it is usable, while Hunting 3 costs 1
    // wood with none in stock, so it is not. The need icon shows the required level for a building
    // (forge_2) but the first picture for a skill (backpack_1, though level 2 is required).
    const Case cases[] = {
        {"building new", false, T::Forge, {}, 0, "NEW", kGreen, "forge_1", true, "", kAnyIcon, {"icon_wood 5", "icon_stone 3"}, {}},
        {"building upgradable", false, T::Forge, {{T::Forge, 1}, {T::Smelter, 1}}, 0, "lvl:2", kWhite, "forge_2", true, "", kAnyIcon, {"icon_stone 8"}, {}},
        {"building at level 2", false, T::Forge, {{T::Forge, 2}}, 0, "lvl:3", kWhite, "forge_3", true, "", kAnyIcon, {"icon_wood 9", "icon_stone 9"}, {}},
        {"building locked", false, T::Forge, {{T::Forge, 1}}, 0, "lvl:2", kWhite, "forge_2", false, "Need Smelter - 1", "smelter_1", {}, {}},
        {"building complete", false, T::Forge, {{T::Forge, 3}}, 0, "MAX", kRed, "forge_3", false, "Fully achieved", kHidden, {}, {}},
        {"building without a next recipe", false, T::Workshop, {{T::Workshop, 1}}, 0, "lvl:2", kWhite, "workshop_2", false, "Fully achieved", kAnyIcon, {}, {}},
        {"skill new and affordable", true, T::Hunting, {}, 4, "NEW", kGreen, "hunting_1", true, "", kAnyIcon, {"icon_wood 4"}, true},
        {"skill new, a wood short", true, T::Hunting, {}, 3, "NEW", kGreen, "hunting_1", true, "", kAnyIcon, {"icon_wood 4"}, false},
        {"skill upgradable", true, T::Hunting, {{T::Hunting, 1}, {T::Forge, 2}}, 10, "lvl:2", kWhite, "hunting_1", true, "", kAnyIcon, {"icon_wood 6", "icon_stone 1"}, true},
        {"skill locked by a building", true, T::Hunting, {{T::Hunting, 1}}, 10, "lvl:2", kWhite, "hunting_1", false, "Need Forge - 2", "forge_2", {}, true},
        {"skill locked by a skill", true, T::Hunting, {{T::Hunting, 2}}, 0, "lvl:3", kWhite, "hunting_1", false, "Need Backpack - 2", "backpack_1", {}, false},
        {"skill complete", true, T::Hunting, {{T::Hunting, 3}}, 10, "MAX", kRed, "hunting_1", false, "Fully achieved", kHidden, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // A fresh world for each row, so levels and stock don't carry over.
        CardWorld world(c.wood, c.owned);
        // The casts give both branches one common pointer type, which the conditional operator
        // needs.
        TechCard* card = c.skill ? static_cast<TechCard*>(world.Make<SkillViewer>(c.type))
                                 : static_cast<TechCard*>(world.Make<TechViewer>(c.type));
        card->ConfigureInfo();

        EXPECT_EQ(card->techName->text, world.catalogue.techs.GetTech(c.type)->TechnologyName());
        EXPECT_EQ(card->techLevel->text, c.levelText);
        EXPECT_EQ(card->techLevel->color, c.levelColor);
        EXPECT_EQ(card->techIcon->sprite, c.picture);
        EXPECT_EQ(card->actionContainer->ActiveSelf(), c.action);
        // One of the two blocks is shown at a time, so both flags follow from the action column.
        EXPECT_EQ(card->needContainer->ActiveSelf(), !c.action);
        if (!c.action) {
            EXPECT_EQ(card->needDescription->text, c.needText);
        }
        // The columns are C strings, so they are compared by content through std::string, not by
        // address.
        if (std::string(c.needIcon) == kHidden) {
            EXPECT_FALSE(card->needIcon->gameObject().ActiveSelf());
        } else if (std::string(c.needIcon) != kAnyIcon) {
            EXPECT_TRUE(card->needIcon->gameObject().ActiveSelf());
            EXPECT_EQ(card->needIcon->sprite, c.needIcon);
        }
        // Costs are compared just while the action block is up; in the other states the counters
        // may keep whatever they last showed.
        if (c.action) {
            EXPECT_EQ(ShownCosts(*card), c.costs);
        }
        if (c.buttonUsable) {
            EXPECT_EQ(card->actionButton->interactable, *c.buttonUsable);
            // Exactly one listener: with two, a single click would try to buy twice.
            EXPECT_EQ(card->actionButton->onClick.ListenerCount(), 1u);
        }
        if (!c.skill) {
            // A building's button has its listener only while the action block is shown, whereas a
            // locked skill keeps its own.
            EXPECT_EQ(card->actionButton->onClick.ListenerCount(), c.action ? 1u : 0u);
        }
    }
}

TEST(TechCards, TheBuildingMarkerWaitsForTheTaskAndTheSkillMarkerForTheCost) {
    struct Case {
        const char* name;
        bool skill;
        bool taskInProgress;
        int wood;
        bool marked;
    };
    // Hunting 1 costs 4 wood, so 4 marks the card and 3 doesn't. A running task holds back the
    // marker of a building but not that of a skill.
    const Case cases[] = {
        {"building point, no task", false, false, 0, true},
        {"building point, a task in progress", false, true, 0, false},
        {"skill point, affordable, a task in progress", true, true, 4, true},
        {"skill point, not affordable", true, false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardWorld world(c.wood, {});
        GameObject* dispatcher = world.scene.CreateDormant("Tasks");
        auto* tasks = dispatcher->AddComponent<TaskSystem>();
        // The task system and the cards share this storage and registry; the card is given no
        // direct pointer to the task system.
        tasks->playerStorageSO = &world.storage;
        tasks->dependencyContainerSO = &world.registry;
        world.scene.Birth(dispatcher);
        // The task is for the workshop while the card shows the forge: any construction under way
        // holds the marker back, not just the card's own.
        if (c.taskInProgress) tasks->SetNewTask(*world.catalogue.recipes.GetRecipe(Technology(T::Workshop, 1)));

        const T type = c.skill ? T::Hunting : T::Forge;
        ActiveTutorialPoint point;
        point.PointTechnology = Technology(type, 1);
        point.PointClass = c.skill ? TechnologyClass::Skill : TechnologyClass::Building;
        point.PanelDescription = "Tap here";
        // The reader is global, so the previous one is kept and put back after use. The lambda
        // holds its own copy of the point. It is installed before the card is made, so it is in
        // place whenever the card asks for it.
        ActiveTutorialReader before = SetActiveTutorialReader([point](const DependencyContainer&) { return point; });
        TechCard* card = c.skill ? static_cast<TechCard*>(world.Make<SkillViewer>(type))
                                 : static_cast<TechCard*>(world.Make<TechViewer>(type));
        card->ConfigureInfo();
        SetActiveTutorialReader(before);

        EXPECT_EQ(card->tutorial->gameObject().ActiveSelf(), c.marked);
        if (c.marked) {
            EXPECT_EQ(card->tutorialText->text, "Tap here");
        }
        // A point for another technology never marks the card.
        SetActiveTutorialReader([](const DependencyContainer&) {
            ActiveTutorialPoint other;
            other.PointTechnology = Technology(T::Smelter, 1);
            return std::optional<ActiveTutorialPoint>(other);
        });
        // The same card is configured again, so in the marked rows this also proves that a marker
        // already shown is taken down.
        card->ConfigureInfo();
        SetActiveTutorialReader(before);
        EXPECT_FALSE(card->tutorial->gameObject().ActiveSelf());
    }
}

// Neither card is configured again by the test after the purchase; the new texts and button states
// have to come from the purchase itself.
TEST(TechCards, BuyingASkillPaysRaisesTheLevelAndRefreshesEverySkillCard) {
    CardWorld world(10, {});
    auto* hunting = world.Make<SkillViewer>(T::Hunting);
    auto* backpack = world.Make<SkillViewer>(T::Backpack);
    hunting->ConfigureInfo();
    backpack->ConfigureInfo();
    ASSERT_TRUE(backpack->actionButton->interactable);  // 7 of the 10 wood

    ASSERT_TRUE(hunting->actionButton->Click());
    // Hunting 1 costs 4 of the 10 wood.
    EXPECT_EQ(world.wood->ResourceCells(), 6);
    EXPECT_EQ(world.storage.ConcretePlayer().GetPlayerTechnology(T::Hunting).TechnologyLevel(), 1);
    // Both cards followed the change: hunting now waits for the forge, the backpack is too dear.
    EXPECT_EQ(hunting->techLevel->text, "lvl:2");
    // The card now offers level 2, whose recipe asks for Forge 2, and this player owns no forge.
    EXPECT_EQ(hunting->needDescription->text, "Need Forge - 2");
    // Backpack costs 7 and 6 are left.
    EXPECT_FALSE(backpack->actionButton->interactable);

    // A warehouse emptied after the last refresh (a site took the wood) pays for nothing.
    world.wood->PutInTheWarehouse(4);
    // The stock is back at 10, so configuring the card makes the button usable again.
    backpack->ConfigureInfo();
    ASSERT_TRUE(backpack->actionButton->interactable);
    // Leaves 5 wood against a cost of 7. The stock has to be checked when buying too, since the
    // button's state dates from the last refresh. The result of the click isn't asserted; what
    // counts is that stock and level stay put and the button ends up disabled.
    world.wood->TakeDirrectFromTheWarehouse(5);
    backpack->actionButton->Click();
    EXPECT_EQ(world.wood->ResourceCells(), 5);
    EXPECT_EQ(world.storage.ConcretePlayer().GetPlayerTechnology(T::Backpack).TechnologyLevel(), 0);
    EXPECT_FALSE(backpack->actionButton->interactable);
}

TEST(WarehouseCounter, StaysHiddenWithoutAWarehouseThenFollowsTheOneBuilt) {
    // Catalogue, store and storage are declared before the scene, so they outlive the counter that
    // points to them.
    Catalogue catalogue;
    testing::FakeKeyValueStore store;
    PlayerStorage storage;
    storage.SetStore(&store);
    storage.LoadPlayer();
    Scene scene;
    GameObject* root = scene.CreateDormant("WH");
    auto* counter = root->AddComponent<WHViewer>();
    counter->viewerResType = R::Stone;
    counter->playerStorageSO = &storage;
    counter->resourceStorageSO = &catalogue.resources;
    counter->resourceIcon = scene.CreateDormant("Icon", root)->AddComponent<Image>();
    counter->resourceText = scene.CreateDormant("Count", root)->AddComponent<Text>();
    scene.Birth(root);

    // Without a stone warehouse the counter deactivates its own object.
    counter->SetWH();
    EXPECT_FALSE(root->ActiveSelf());

    auto yard = std::make_shared<PlayerWarehouse>(R::Stone, 20, T::StoneWarehouse);
    storage.ConcretePlayer().AddWarehouse(yard);
    // The counter's object is inactive here, so its subscription has to survive being hidden, or
    // it could never show itself again.
    BuildingController::BuildWarehouseAction.Raise();
    EXPECT_TRUE(root->ActiveSelf());
    // The text reads stock, then capacity.
    EXPECT_EQ(counter->resourceText->text, "0/20");
    EXPECT_EQ(counter->resourceIcon->sprite, "icon_stone");
    counter->SetWH();  // a panel refresh binds again, never twice
    // No refresh follows: the bound warehouse itself has to bring the new amount to the text.
    yard->PutInTheWarehouse(12);
    EXPECT_EQ(counter->resourceText->text, "12/20");

    // A reloaded player brings new warehouse records; the old one no longer reaches the counter.
    storage.LoadPlayer();
    // The capacity of 30 tells the new record apart from the old one in the text.
    auto newYard = std::make_shared<PlayerWarehouse>(R::Stone, 30, T::StoneWarehouse);
    storage.ConcretePlayer().AddWarehouse(newYard);
    // Binding to the new record must also drop the old one: the unit put into the old yard next
    // would otherwise change the text.
    counter->SetWH();
    yard->PutInTheWarehouse(1);
    EXPECT_EQ(counter->resourceText->text, "0/30");
    yard.reset();  // the counter must not touch a record that is gone
    // The counter is torn down after the old record was released and while the new one is still
    // alive, so its cleanup may deal with the current record alone. The zero-length step lets the
    // scene finish its pending work without advancing time.
    scene.Destroy(root);
    scene.Step(0.0f);
}

}  // namespace
}  // namespace hl::game
