/*
 * Drives a TaskSystem in a small scene and checks which sub-task it hands out, how deliveries and
 * blows complete the global task, and how a sequence of technologies moves on. The fixture owns
 * the player storage, registry and catalogues, and Start wires them into the dispatcher before its
 * object is born. Loading a player then sets it to work, after which the tests ask for sub-tasks
 * or raise its static events. Results are read from the task, the player, the warehouses and three
 * event subscriptions, which are removed after each test because the events outlive the fixture.
 */
#include "game/dispatch/TaskSystem.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Scene.h"
#include "game/audio/SoundManagerEvents.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/player/Injured.h"
#include "game/player/PlayerWarehouse.h"
#include "game/tools/VideoMakerEvents.h"
#include "game/world/BuildingController.h"
#include "tests/game/player/FakeKeyValueStore.h"

namespace hl::game {
namespace {

// A building that records what the dispatcher tells it.
class FakeSite final : public BuildingController {
public:
    // Only the technology is kept, not the task, so the record stays valid after the dispatcher
    // has moved on to another task.
    void ReactToGlobalTask(GameTask& task) override { seen.push_back(task.NewTech()); }
    std::vector<TechnologyType> seen;
};

// The technology is passed twice, as what the recipe grants and as the site where the work is
// done, so a sub-task's target equals it. points is the number of blows that finish the
// construction: the WoodWarehouse recipe has 2 and completes on the second.
Recipe MakeRecipe(TechnologyType tech, int level, int points, std::vector<ResourceUnit> needs) {
    return Recipe(TaskType::Construction, Technology(tech, level), tech, points, std::move(needs), Technology());
}

// A scene with one dispatcher wired to a fake registry, a store, and catalogues the test fills.
class TaskSystemTest : public ::testing::Test {
protected:
    // Declared before the storage that is given its address, so it is destroyed after it.
    testing::FakeKeyValueStore store;
    PlayerStorage storage;
    DependencyContainer registry;
    FakeSite* woodSitePtr = nullptr;
    // The second number is the room one unit takes in a backpack: a backpack of 3 holds three wood
    // but only one ore.
    ResourceStorage resources{{Resource(ResourceType::Wood, 1), Resource(ResourceType::Stone, 1),
                               Resource(ResourceType::Ore, 2)}};
    // The gaps matter to the tests: Hunting has no recipe at all, Tower starts at level 2, and
    // Forge and Tower need no resources, so blows alone complete them.
    RecipeStorage recipes{{MakeRecipe(TechnologyType::WoodWarehouse, 1, 2, {{ResourceType::Wood, 2}}),
                           MakeRecipe(TechnologyType::Smelter, 1, 1, {{ResourceType::Stone, 1}}),
                           MakeRecipe(TechnologyType::Forge, 1, 1, {}),
                           MakeRecipe(TechnologyType::Tower, 2, 1, {})}};
    GameStorage config;
    hl::Scene scene;
    // Null until Start runs; the test on kept survivors uses this to start the dispatcher just
    // once.
    TaskSystem* tasks = nullptr;
    int selected = 0, progressShown = 0;
    std::vector<SoundType> sounds;

    // The subscriptions are in place before any test starts the dispatcher or loads a player, so
    // the counts include the very first task.
    void SetUp() override {
        storage.SetStore(&store);
        // This is the only building in the registry. The later steps of a sequence, Smelter and
        // Forge, run without a site to tell.
        woodSitePtr = scene.CreateObject("WoodWarehouse")->AddComponent<FakeSite>();
        woodSitePtr->buildingType = TechnologyType::WoodWarehouse;
        registry.AddBuilding(woodSitePtr);
        GameManagerEvents::SelectNewGlobalTask.SubscribeFn(this, [this] { ++selected; });
        TaskSystem::TaskProgressAction.SubscribeFn(this, [this] { ++progressShown; });
        SoundManagerEvents::PlaySomeSoundOnce.SubscribeFn(this, [this](SoundType s) { sounds.push_back(s); });
    }
    // The lambdas capture this fixture, so one left behind would be called on a destroyed object
    // when a later test raises the event.
    void TearDown() override {
        GameManagerEvents::SelectNewGlobalTask.UnsubscribeFn(this);
        TaskSystem::TaskProgressAction.UnsubscribeFn(this);
        SoundManagerEvents::PlaySomeSoundOnce.UnsubscribeFn(this);
    }

    // Builds the dispatcher on a dormant object, sets its fields and only then lets it be born, so
    // that its start-up code finds the stores in place. By default there is no automatic sequence.
    // Call it once per test: a second call would put a second dispatcher in the scene.
    TaskSystem& Start(std::vector<TechnologyType> autoTechs = {}, int etap = 0) {
        GameObject* object = scene.CreateDormant("Tasks");
        tasks = object->AddComponent<TaskSystem>();
        tasks->playerStorageSO = &storage;
        tasks->dependencyContainerSO = &registry;
        tasks->resourceStorageSO = &resources;
        tasks->gameStorageSO = &config;
        tasks->recipeStorageSO = &recipes;
        tasks->autoTechs = std::move(autoTechs);
        tasks->etap = etap;
        scene.Birth(object);
        return *tasks;
    }
    // Asks the storage each time instead of keeping a reference, because LoadPlayer brings a new
    // player.
    Player& player() { return storage.ConcretePlayer(); }
};

// --- sub-tasks ---

struct Need {
    // One line of a recipe with its progress. What is still missing is needed - reserved -
    // delivered: 10 wood with 8 reserved and 1 delivered leaves 1 to fetch.
    ResourceType type;
    int needed, reserved, delivered;
};
struct Expected {
    ResourceType type;
    int count;
    TechnologyType target;
    UnitTaskType kind;
    UnitTaskClass taskClass;
};
// One call of GetSubTask: the state before it, the sub-task it should return, and the state after
// it. The state after matters as much as the result, because the call itself reserves resources,
// counts the survivor as busy and takes warehouse space.
struct SubTaskCase {
    const char* name;
    std::vector<Need> needs;
    TaskStatus status;  // of the global task
    int busy;
    int backpack;
    std::vector<std::pair<ResourceType, int>> warehouses;  // type and free cells, capacity 10
    // Empty when the dispatcher should return null.
    std::optional<Expected> expected;
    // In the same order as needs; freeCellsAfter likewise follows the order of warehouses.
    std::vector<int> reservedAfter;
    int busyAfter;
    std::vector<int> freeCellsAfter;
};

// Neither the fixture's recipes nor its registry know this technology, so the cases depend only on
// the task built for them.
constexpr auto kSite = TechnologyType::Workbench;
constexpr auto kGlobal = UnitTaskClass::Global;
constexpr auto kDeliver = UnitTaskType::DeliveryToConstruction;

// For a delivery the count is the smaller of what is missing and what the backpack holds, rounded
// down: ore of size 2 in a backpack of 3 gives 1, and in a backpack of 1 gives 0, yet that
// sub-task is still handed out and the survivor counted. A warehouse delivery is also limited by
// free cells, which count units whatever their size: one ore takes 5 free cells to 4. Full
// warehouses are passed over, as with the wood store before the stone one.
const SubTaskCase kSubTaskCases[] = {
    {"a full backpack of the first need", {{ResourceType::Wood, 10, 0, 0}}, TaskStatus::InProgress, 0, 3, {}, Expected{ResourceType::Wood, 3, kSite, kDeliver, kGlobal}, {3}, 1, {}},
    {"only what is still missing", {{ResourceType::Wood, 10, 8, 1}}, TaskStatus::InProgress, 0, 3, {}, Expected{ResourceType::Wood, 1, kSite, kDeliver, kGlobal}, {9}, 1, {}},
    {"big units fill a backpack sooner", {{ResourceType::Ore, 10, 0, 0}}, TaskStatus::InProgress, 0, 3, {}, Expected{ResourceType::Ore, 1, kSite, kDeliver, kGlobal}, {1}, 1, {}},
    {"a unit too big for the backpack gives zero", {{ResourceType::Ore, 10, 0, 0}}, TaskStatus::InProgress, 0, 1, {}, Expected{ResourceType::Ore, 0, kSite, kDeliver, kGlobal}, {0}, 1, {}},
    {"the first need with something missing", {{ResourceType::Wood, 4, 3, 1}, {ResourceType::Stone, 2, 0, 0}}, TaskStatus::InProgress, 2, 3, {}, Expected{ResourceType::Stone, 2, kSite, kDeliver, kGlobal}, {3, 2}, 3, {}},
    {"everything promised: build", {{ResourceType::Wood, 4, 3, 1}}, TaskStatus::InProgress, 1, 3, {}, Expected{ResourceType::None, 0, kSite, UnitTaskType::Construction, kGlobal}, {3}, 2, {}},
    {"enough survivors on the task: fill a warehouse", {{ResourceType::Wood, 10, 0, 0}}, TaskStatus::InProgress, 5, 3, {{ResourceType::Wood, 0}, {ResourceType::Stone, 4}}, Expected{ResourceType::Stone, 3, TechnologyType::StoneWarehouse, UnitTaskType::DeliveryToWarehouse, UnitTaskClass::Simple}, {0}, 5, {0, 1}},
    {"a warehouse with less room than the backpack", {}, TaskStatus::None, 0, 3, {{ResourceType::Wood, 2}}, Expected{ResourceType::Wood, 2, TechnologyType::WoodWarehouse, UnitTaskType::DeliveryToWarehouse, UnitTaskClass::Simple}, {}, 0, {0}},
    {"a finished task gives no global work", {{ResourceType::Wood, 1, 0, 1}}, TaskStatus::Complite, 0, 3, {{ResourceType::Ore, 5}}, Expected{ResourceType::Ore, 1, TechnologyType::OreWarehouse, UnitTaskType::DeliveryToWarehouse, UnitTaskClass::Simple}, {0}, 0, {4}},
    {"nothing to do", {}, TaskStatus::None, 0, 3, {{ResourceType::Wood, 0}}, std::nullopt, {}, 0, {0}},
};

// Everything but wood and stone falls to the ore warehouse, which is enough for the three
// resources the table uses.
TechnologyType WarehouseOf(ResourceType type) {
    switch (type) {
        case ResourceType::Wood: return TechnologyType::WoodWarehouse;
        case ResourceType::Stone: return TechnologyType::StoneWarehouse;
        default: return TechnologyType::OreWarehouse;
    }
}

// One dispatcher serves all the cases; each case builds its own task, warehouses and player, so
// reservations do not carry over.
TEST_F(TaskSystemTest, SubTasksFollowTheGlobalTaskThenTheWarehouses) {
    Start();
    for (const SubTaskCase& c : kSubTaskCases) {
        std::vector<ResourceUnit> needs;
        for (const Need& n : c.needs) needs.emplace_back(n.type, n.needed);
        // A default-made task has status None and stands for no global work; one made from a
        // recipe starts in progress.
        auto task = c.status == TaskStatus::None ? std::make_shared<GameTask>()
                                                 : std::make_shared<GameTask>(MakeRecipe(kSite, 1, 1, needs));
        for (const Need& n : c.needs) {
            // A delivery uses up a reservation, so the delivered part is reserved first as well.
            // For 8 reserved and 1 delivered, 9 are reserved and then 1 is delivered, which leaves
            // the 8 the case asks for.
            task->ReservResource(n.type, n.reserved + n.delivered);
            task->TaskProgress(n.type, n.delivered);
        }
        if (c.status == TaskStatus::Complite) {
            tasks->SetEnabled(false);  // completing this fixture must not upgrade anything
            // The recipe was made with one point and its single need is already delivered, so one
            // blow completes it.
            task->ProgressConstruction();
            tasks->SetEnabled(true);
        }
        task->SetBusySurvivors(c.busy);
        std::vector<std::shared_ptr<PlayerWarehouse>> warehouses;
        for (auto [type, free] : c.warehouses) {
            auto w = std::make_shared<PlayerWarehouse>(type, 10, WarehouseOf(type));
            // Every warehouse holds 10, so 4 free cells means reserving 6.
            w->ReserveSpace(10 - free);
            warehouses.push_back(w);
        }
        // A fresh player per case keeps warehouse lists apart.
        storage.LoadPlayer();
        storage.ConcretePlayer().SetCurrentTask(task);
        for (auto& w : warehouses) storage.ConcretePlayer().AddWarehouse(w);
        // The task and the warehouses were put in after LoadPlayer, so the dispatcher is told by
        // hand to take up the player again.
        tasks->PlayerLoadingReaction();
        // Guards the setup: if the task were not in the status the case names, the checks below
        // would test another case.
        ASSERT_EQ(task->GetTaskStatus(), c.status) << c.name;

        std::shared_ptr<UnitTask> sub = tasks->GetSubTask(c.backpack);
        if (!c.expected) {
            EXPECT_EQ(sub, nullptr) << c.name;
        } else {
            ASSERT_NE(sub, nullptr) << c.name;
            const Expected& e = *c.expected;
            // For construction work the expected unit is None with count 0, since nothing is
            // carried.
            EXPECT_EQ(sub->NeedResources(), ResourceUnit(e.type, e.count)) << c.name;
            EXPECT_EQ(sub->CurrentResource(), e.type) << c.name;
            EXPECT_EQ(sub->GetTaskTarget(), e.target) << c.name;
            EXPECT_EQ(sub->GetTaskType(), e.kind) << c.name;
            EXPECT_EQ(sub->GetTaskClass(), e.taskClass) << c.name;
            EXPECT_EQ(sub->GetTaskStatus(), TaskStatus::InProgress) << c.name;
            EXPECT_EQ(sub->GetCollectedCount(), 0) << c.name;
        }
        // Read from the task itself, to show that GetSubTask booked the promise there: 8 reserved
        // becomes 9 once the last wood is assigned.
        std::vector<int> reserved;
        for (const auto& r : task->ReservedResources()) reserved.push_back(r.ResourceCount());
        EXPECT_EQ(reserved, c.reservedAfter) << c.name;
        EXPECT_EQ(task->BusySurvivors(), c.busyAfter) << c.name;
        std::vector<int> free;
        for (auto& w : warehouses) free.push_back(w->FreeCells());
        EXPECT_EQ(free, c.freeCellsAfter) << c.name;
    }
}

// With survivors kept for the warehouses, the global task takes the rest of the camp (at least
// one survivor, never more than MaxBusyInjured); a kept survivor that finds every warehouse full
// helps at the site rather than stand idle. 0 kept is the plain cap.
TEST_F(TaskSystemTest, SurvivorsKeptForTheWarehousesFillThemAndHelpWhenTheyAreFull) {
    struct Case {
        int keepers, takenIn, waiting, busy;
        bool warehouseRoom;
        std::optional<UnitTaskClass> expected;
    };
    // With keepers, the builders allowed are those taken in less the keepers, at least 1 and at
    // most 5. Five taken in with two kept gives 3, so a survivor asking while 2 are busy builds,
    // and one asking while 3 are busy fills a store. One taken in with one kept gives 0, raised to
    // 1; the two waiting would have made it 2 if they counted.
    const Case cases[] = {
        {0, 3, 0, 2, true, UnitTaskClass::Global},   // nobody kept: up to MaxBusyInjured
        {2, 1, 0, 0, true, UnitTaskClass::Global},   // a camp of one always builds
        {2, 2, 0, 1, true, UnitTaskClass::Simple},   // the second of two fills the store
        {2, 5, 0, 2, true, UnitTaskClass::Global},   // five: three build
        {2, 5, 0, 3, true, UnitTaskClass::Simple},   //       and two fill the stores
        {2, 5, 0, 3, false, UnitTaskClass::Global},  // stores full: the kept one builds
        {2, 5, 0, 5, false, std::nullopt},           // MaxBusyInjured still holds
        {1, 1, 2, 0, true, UnitTaskClass::Global},   // newcomers not taken in do not count
        {1, 1, 2, 1, true, UnitTaskClass::Simple},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "keepers " << c.keepers << ", " << c.takenIn << " taken in, " << c.waiting
                                          << " waiting, " << c.busy << " busy, room " << c.warehouseRoom);
        hl::ReadContext ctx("test");
        // Start hands the dispatcher the address of this same config object, so each case changes
        // the limits in place without a new dispatcher.
        hl::ReadFields(hl::Json::parse("{\"gameBaseParameters\": {\"MaxBusyInjured\": 5, \"WarehouseKeepers\": " +
                                       std::to_string(c.keepers) + "}}"),
                       config, ctx);
        storage.LoadPlayer();
        int already = 0;  // a new player comes with the first survivor
        // Counts the active survivors a fresh player already has, so that the loop below adds only
        // the difference: for five taken in with one present, it adds four.
        for (const auto& survivor : storage.ConcretePlayer().Injureds()) already += survivor->IsActive() ? 1 : 0;
        for (int i = already; i < c.takenIn; ++i) storage.AddNewReadyInjured();
        for (int i = 0; i < c.waiting; ++i) storage.AddNewInjured();
        // 30 wood is far more than one backpack of 3 takes, so something is always missing and the
        // outcome depends on the survivors and the store alone.
        auto task = std::make_shared<GameTask>(MakeRecipe(kSite, 1, 1, {{ResourceType::Wood, 30}}));
        task->SetBusySurvivors(c.busy);
        storage.ConcretePlayer().SetCurrentTask(task);
        auto store = std::make_shared<PlayerWarehouse>(ResourceType::Wood, 10, TechnologyType::WoodWarehouse);
        if (!c.warehouseRoom) store->ReserveSpace(10);
        storage.ConcretePlayer().AddWarehouse(store);
        // SetUp runs once for the whole test, so only the first case starts the dispatcher and the
        // later ones reuse it. It may start after the player was loaded, hence the direct call
        // that follows.
        if (!tasks) Start();
        tasks->PlayerLoadingReaction();

        std::shared_ptr<UnitTask> sub = tasks->GetSubTask(3);
        if (!c.expected) {
            EXPECT_EQ(sub, nullptr);
            // A refused request must leave the count as it was; otherwise idle survivors would use
            // up the places on the task.
            EXPECT_EQ(task->BusySurvivors(), c.busy);
            continue;
        }
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->GetTaskClass(), *c.expected);
        // Only a survivor sent to the global task is counted on it; one filling a store leaves the
        // number alone.
        EXPECT_EQ(task->BusySurvivors(), c.busy + (*c.expected == UnitTaskClass::Global ? 1 : 0));
    }
}

// --- progress and completion ---

TEST_F(TaskSystemTest, LoadingWithAnAutomaticSequenceReplacesTheSavedTask) {
    Start({TechnologyType::WoodWarehouse, TechnologyType::Smelter, TechnologyType::Forge});
    storage.LoadPlayer();
    EXPECT_EQ(registry.GlobalTaskSystem(), tasks);
    ASSERT_NE(tasks->GetGlobalTask(), nullptr);
    // The dispatcher and the player must share one task object, so progress made through the
    // dispatcher shows in the player's own state.
    EXPECT_EQ(tasks->GetGlobalTask(), player().CurrentTask().get());
    EXPECT_EQ(tasks->GetGlobalTask()->NewTech(), TechnologyType::WoodWarehouse);
    EXPECT_EQ(selected, 1);
    // Once when the task is set, once more as the last step of the load.
    EXPECT_EQ(woodSitePtr->seen, (std::vector<TechnologyType>(2, TechnologyType::WoodWarehouse)));
    EXPECT_FALSE(tasks->IsTaskComplite());
}

// Follows a sequence of three from its first delivery to its end: two wood and two blows, then one
// stone and one blow, then a single blow.
TEST_F(TaskSystemTest, DeliveriesAndBlowsCompleteTheTaskAndTheSequenceMovesOn) {
    Start({TechnologyType::WoodWarehouse, TechnologyType::Smelter, TechnologyType::Forge});
    storage.LoadPlayer();
    // A bare pointer, used only until the last blow, because completing the task puts another in
    // its place.
    GameTask* first = tasks->GetGlobalTask();
    ASSERT_NE(tasks->GetSubTask(3), nullptr);  // reserves the two wood
    // Each raise delivers one unit, so after the first the task has 1 of 2 wood and construction
    // may not start yet.
    TaskSystem::TaskProgress.Raise(ResourceType::Wood);
    EXPECT_FALSE(tasks->CanStartConstruction());
    TaskSystem::TaskProgress.Raise(ResourceType::Wood);
    EXPECT_TRUE(tasks->CanStartConstruction());
    EXPECT_EQ(first->DeliveredResources()[0].ResourceCount(), 2);
    EXPECT_EQ(first->ReservedResources()[0].ResourceCount(), 0);

    // The recipe has 2 points, so after this blow the task is unchanged and the technology is
    // still at level 0.
    TaskSystem::TaskConstructionProgress.Raise();
    EXPECT_EQ(tasks->GetGlobalTask(), first);
    EXPECT_EQ(player().GetPlayerTechnology(TechnologyType::WoodWarehouse).TechnologyLevel(), 0);
    TaskSystem::TaskConstructionProgress.Raise();  // the last blow

    EXPECT_EQ(player().GetPlayerTechnology(TechnologyType::WoodWarehouse).TechnologyLevel(), 1);
    EXPECT_EQ(sounds, (std::vector<SoundType>{SoundType::Upgrade}));
    // etap is the position in the sequence: it goes from 0 to 1 here and reaches 3, the length of
    // the list, after the forge.
    EXPECT_EQ(tasks->etap, 1);
    EXPECT_EQ(tasks->GetGlobalTask()->NewTech(), TechnologyType::Smelter);
    EXPECT_EQ(player().CurrentTask().get(), tasks->GetGlobalTask());
    EXPECT_EQ(selected, 2);

    // The smelter needs one stone, the forge nothing; after the forge the sequence is over.
    TaskSystem::TaskProgress.Raise(ResourceType::Stone);
    TaskSystem::TaskConstructionProgress.Raise();
    EXPECT_EQ(tasks->GetGlobalTask()->NewTech(), TechnologyType::Forge);
    TaskSystem::TaskConstructionProgress.Raise();
    EXPECT_EQ(tasks->etap, 3);
    // Three tasks were announced, one per technology. Reaching the end announces nothing more, and
    // the completed forge task stays as the current one.
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(tasks->GetGlobalTask()->NewTech(), TechnologyType::Forge);
    EXPECT_TRUE(tasks->IsTaskComplite());
    EXPECT_EQ(player().GetPlayerTechnology(TechnologyType::Forge).TechnologyLevel(), 1);
}

TEST_F(TaskSystemTest, CompletingTheTowerRaisesTheWorldStage) {
    Start();
    storage.LoadPlayer();
    // The only Tower recipe grants level 2, so the player is first raised to level 1 by hand.
    player().GetPlayerTechnology(TechnologyType::Tower).UpgradeTechnology();
    // The catalogue entry is copied, so progress on the task does not touch the fixture's recipes.
    tasks->SetNewTask(*Recipe::GetRecipeCopy(recipes.GetNextLevelRecipe(Technology(TechnologyType::Tower, 1))));
    EXPECT_EQ(selected, 0);  // starting a task by hand does not announce it
    TaskSystem::TaskConstructionProgress.Raise();
    EXPECT_EQ(player().GetPlayerTechnology(TechnologyType::Tower).TechnologyLevel(), 2);
    EXPECT_EQ(player().WorldEtap(), 2);
    EXPECT_TRUE(tasks->IsTaskComplite());  // no sequence: the completed task stays
}

TEST_F(TaskSystemTest, TheSpecialTaskStartsTheNextLevelOfItsTechnology) {
    Start();
    // autoTech is a single technology, separate from the autoTechs sequence. Loading does not
    // start it; only the StartTaskAction event below does.
    tasks->autoTech = TechnologyType::Smelter;
    storage.LoadPlayer();
    // With no sequence, a new player's task already counts as complete, so the event has nothing
    // in progress to replace.
    EXPECT_TRUE(tasks->IsTaskComplite());
    VideoMakerEvents::StartTaskAction.Raise();
    ASSERT_NE(tasks->GetGlobalTask(), nullptr);
    EXPECT_EQ(tasks->GetGlobalTask()->NewTech(), TechnologyType::Smelter);
    EXPECT_EQ(selected, 1);
}

// Hunting has no recipe, so no next level can be found. The player's own empty task must stay,
// with status None and no announcement.
TEST_F(TaskSystemTest, ASequenceWithoutAFurtherLevelKeepsTheTaskInsteadOfStopping) {
    Start({TechnologyType::Hunting});
    storage.LoadPlayer();
    EXPECT_EQ(tasks->GetGlobalTask()->GetTaskStatus(), TaskStatus::None);
    EXPECT_EQ(selected, 0);
}

// Deliveries raised while the dispatcher is disabled are lost, not queued: of the two raised here
// only the second is counted, so the result is 1. No sub-task was asked for, which shows that a
// delivery counts even without a reservation.
TEST_F(TaskSystemTest, ADisabledDispatcherIgnoresProgress) {
    Start({TechnologyType::WoodWarehouse});
    storage.LoadPlayer();
    tasks->SetEnabled(false);
    TaskSystem::TaskProgress.Raise(ResourceType::Wood);
    EXPECT_EQ(tasks->GetGlobalTask()->DeliveredResources()[0].ResourceCount(), 0);
    tasks->SetEnabled(true);
    TaskSystem::TaskProgress.Raise(ResourceType::Wood);
    EXPECT_EQ(tasks->GetGlobalTask()->DeliveredResources()[0].ResourceCount(), 1);
}

}  // namespace
}  // namespace hl::game
