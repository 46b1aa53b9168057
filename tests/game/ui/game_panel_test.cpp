// The game panel as the camp ships it: the UI prefab over the shipped catalogues, with a task
// dispatcher, a camera and one building standing in for the camp world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "game/GameKinds.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/dispatch/TaskSystem.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/ResourceStorage.h"
#include "game/tools/VideoMaker.h"
#include "game/ui/EdgeArrow.h"
#include "game/ui/GamePanelController.h"
#include "game/ui/UIController.h"
#include "game/world/BuildingController.h"
#include "tests/game/player/FakeKeyValueStore.h"

namespace hl::game {
namespace {

using T = TechnologyType;
using R = ResourceType;

// Builds a small camp for each test: the shipped catalogues and interface prefab, a dispatcher and
// camera in a world object, and a player loaded from a fake store. Tests set up technologies, a
// task and a site, call ShowPanel, then read the state of the panel's parts. The order Own,
// StartTask, Build, ShowPanel is the usual one, since the panel takes its first look at the camp
// when it is shown.
class GamePanel : public ::testing::Test {
protected:
    void SetUp() override {
        // Both tables are filled before the database that is handed them loads anything.
        RegisterGameKinds(assetKinds, componentKinds);
        db = std::make_unique<AssetDatabase>(HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds);
        storage = db->Load<PlayerStorage>("core/player_storage.json");
        // The store has to be in place before LoadPlayer, which then reads the player from this
        // test's own fake store.
        storage->SetStore(&store);
        storage->LoadPlayer();
        registry = db->Load<DependencyContainer>("core/dependency_container.json");
        recipes = db->Load<RecipeStorage>("catalogues/recipes.json");
        resources = db->Load<ResourceStorage>("catalogues/resources.json");

        // Created dormant so that the dispatcher's three assets are assigned before Birth brings
        // the world to life.
        GameObject* world = scene.CreateDormant("World");
        tasks = world->AddComponent<TaskSystem>();
        tasks->playerStorageSO = storage;
        tasks->dependencyContainerSO = registry;
        tasks->recipeStorageSO = recipes;
        camera = scene.CreateDormant("Camera", world)->AddComponent<Camera>();
        // From 20 up and 20 back, a pitch of 45 degrees aims the middle of the view at the world's
        // origin. Tests rely on this when they put a site at (0, 0, 0) to have it in view.
        camera->transform().SetPosition({0, 20, -20});
        camera->transform().SetRotation(glm::angleAxis(glm::radians(45.0f), Vec3(1, 0, 0)));
        camera->SetOrthographicSize(30);
        scene.Birth(world);
        registry->SetCamera(camera);

        // The interface comes last, once the world is born and the camera is registered.
        ui = Instantiate(scene, *db->Load<Prefab>("prefabs/camp_ui.json"));
        canvas = ui->GetComponent<Canvas>();
        panel = ui->GetComponentInChildren<GamePanelController>(true);
        ASSERT_NE(panel, nullptr);
        GameManagerEvents::SelectNewGlobalTask.SubscribeFn(this, [this] { ++newTasks; });
    }
    // The event is static and outlives the fixture, so a handler that captures this must not stay
    // subscribed.
    void TearDown() override { GameManagerEvents::SelectNewGlobalTask.UnsubscribeFn(this); }

    // As the flow shows it at level start: alone, so the loading screen no longer covers it.
    void ShowPanel() { UIController::ShowUIPanelAloneAction.Raise(UIPanelType::Game); }
    Player& ThePlayer() { return storage->ConcretePlayer(); }
    // Raises the technology one level at a time until it has at least the wanted level; a level
    // already reached, or 0, changes nothing.
    void Own(T type, int level) {
        while (ThePlayer().GetPlayerTechnology(type).TechnologyLevel() < level) ThePlayer().AddUpgradeTechnology(type, false);
    }
    // A building of `type` registered where the marker is to hang, after any task was started
    // (the dispatcher would otherwise hand the task to it).
    BuildingController* Build(T type, Vec3 position) {
        // The site is never born, so the building takes part through its type, its transform and
        // its entry in the registry. The transform can still be moved later, as the arrow test
        // does.
        GameObject* site = scene.CreateDormant("Site");
        auto* building = site->AddComponent<BuildingController>();
        building->buildingType = type;
        site->transform().SetPosition(position);
        registry->AddBuilding(building);
        return building;
    }
    // The dispatcher is given a copy of the recipe, while the tests read the amounts they expect
    // from the catalogue's own recipe.
    void StartTask(T type, int level) { tasks->SetNewTask(*Recipe::GetRecipeCopy(recipes->GetRecipe(Technology(type, level)))); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) scene.Step(1.0f / 60);
    }
    // A null object reads as inactive, as do null references in the overloads below. A missing
    // part of the panel therefore fails an EXPECT_TRUE but passes an EXPECT_FALSE.
    static bool Active(const GameObject* object) { return object && object->ActiveInHierarchy(); }
    template <class C>
    static bool Active(const Ref<C>& ref) {
        return ref && ref->gameObject().ActiveInHierarchy();
    }
    static bool Active(const Ref<GameObject>& ref) { return ref && ref->ActiveInHierarchy(); }
    std::string Sprite(R type) { return resources->GetConcreteResource(type)->ResourceIcon(); }
    // The tap goes through the canvas at a screen position, not straight to the button, so the
    // button must really be reachable there. A failed ASSERT leaves this helper alone; the calling
    // test carries on.
    void TapCentre(const RectTransform& rect) { ASSERT_TRUE(canvas->Tap(rect.GetScreenRect().Center())); }

    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    std::unique_ptr<AssetDatabase> db;
    testing::FakeKeyValueStore store;
    PlayerStorage* storage = nullptr;
    DependencyContainer* registry = nullptr;
    RecipeStorage* recipes = nullptr;
    ResourceStorage* resources = nullptr;
    // Declared after the database and the store, and so destroyed before them. The tweens,
    // declared after the scene they run in, go before it for the same reason.
    Scene scene;
    TweenManager tweens{scene};
    TaskSystem* tasks = nullptr;
    Camera* camera = nullptr;
    GameObject* ui = nullptr;
    Canvas* canvas = nullptr;
    GamePanelController* panel = nullptr;
    int newTasks = 0;
};

TEST_F(GamePanel, TheMarkerCountsDeliveriesOverTheSiteThenShowsTheConstructionBar) {
    StartTask(T::Smelter, 1);  // stone, wood and ore, in that order
    const Vec3 site{6, 0, 4};
    Build(T::Smelter, site);
    ShowPanel();

    ASSERT_TRUE(Active(panel->buildingProgressContainer));
    EXPECT_TRUE(Active(panel->resourcesContainer));
    EXPECT_FALSE(Active(panel->progressContainer));
    // The marker hangs above the site, not on it: a base height plus one stage's rise for this
    // level 1 building. Only y must match exactly, because x may give way to keep the counters on
    // the screen.
    const Vec3 anchor = camera->WorldToScreenPoint(
        site + Vec3(0, GamePanelController::kMarkerHeight + 1 * GamePanelController::kMarkerRisePerStage, 0));
    const Vec2 placed = panel->buildingProgressContainer->ScreenPosition();
    EXPECT_NEAR(placed.y, anchor.y, 0.01f);
    // Only the counters in use must fit: they show whole, moved in no more than that takes.
    const ScreenRect counters = GamePanelController::ShownPart(*panel->buildingProgressContainer);
    const Vec2 screen = camera->ScreenSize();
    const float margin = GamePanelController::kMarkerMargin * std::min(screen.x, screen.y);
    EXPECT_LE(placed.x, anchor.x);
    EXPECT_GE(counters.x, margin - 0.01f);
    EXPECT_LE(counters.Max().x, screen.x - margin + 0.01f);
    // The marker may move left but never further than needed: if it moved, the last counter ends
    // exactly at the margin.
    if (placed.x < anchor.x) {
        EXPECT_NEAR(counters.Max().x, screen.x - margin, 0.01f);
    }

    GameTask& task = *tasks->GetGlobalTask();
    const Recipe& smelter = *recipes->GetRecipe(Technology(T::Smelter, 1));
    // Amounts come from the catalogue, so the test holds when the recipe's numbers change. A
    // resource the recipe lacks counts as 0.
    auto need = [&](R type) {
        for (const ResourceUnit& unit : smelter.NecessaryResorces())
            if (unit.ResourceType() == type) return unit.ResourceCount();
        return 0;
    };
    // Two wood are delivered first, and some must still be outstanding for the counter to show a
    // partial delivery.
    ASSERT_GT(need(R::Wood), 2);
    task.TaskProgress(R::Wood, 2);
    // The delivery was written straight into the task, so the event that makes the panel refresh
    // is raised by hand.
    TaskSystem::TaskProgressAction.Raise();
    std::vector<std::string> shown;
    // Each counter is written as its icon and text, or "-" when hidden. With three resources in
    // the recipe, the last two of the five counters must be hidden.
    for (const Ref<ResourceViewer>& counter : panel->buildingResViewers)
        shown.push_back(Active(counter) ? counter->resourceIcon->sprite + " " + counter->resourceText->text : "-");
    auto of = [](int n) { return std::to_string(n); };
    EXPECT_EQ(shown, (std::vector<std::string>{Sprite(R::Stone) + " 0/" + of(need(R::Stone)),
                                               Sprite(R::Wood) + " 2/" + of(need(R::Wood)),
                                               Sprite(R::Ore) + " 0/" + of(need(R::Ore)), "-", "-"}));

    task.TaskProgress(R::Stone, need(R::Stone));
    // Two were delivered above, so this brings wood to exactly what is needed.
    task.TaskProgress(R::Wood, need(R::Wood) - 2);
    task.TaskProgress(R::Ore, need(R::Ore));
    ASSERT_TRUE(task.CanStartConstruction());
    task.ProgressConstruction();
    task.ProgressConstruction();
    TaskSystem::TaskProgressAction.Raise();
    EXPECT_TRUE(Active(panel->progressContainer));
    EXPECT_FALSE(Active(panel->resourcesContainer));
    const float blows = static_cast<float>(smelter.ConstructionPoint());
    // The share done is one minus the share left. With 10 blows in the recipe, two struck leave 8
    // / 10, so the bar ends at 0.2.
    const float built = 1.0f - (blows - 2.0f) / blows;
    // The bar glides to its new value: after 11 frames, about 0.183 s, it must still be short of
    // it, and the 12th completes the 0.2 s.
    Step(11);
    EXPECT_LT(panel->progressSlider->Value(), built);
    Step(1);  // 0.2 s
    EXPECT_FLOAT_EQ(panel->progressSlider->Value(), built);
}

TEST_F(GamePanel, TheCountersInUseAndTheConstructionBarSitInTheMiddleOverTheSite) {
    StartTask(T::WoodWarehouse, 1);  // one resource: one counter of the row
    Build(T::WoodWarehouse, {0, 0, 0});
    ShowPanel();
    // The site lies in the middle of the view, so no screen edge pushes the marker aside and its
    // shown part must be centred on the anchor. The unused counters of the row must not count
    // towards that centre.
    const float over = camera->WorldToScreenPoint(Vec3(0, GamePanelController::kMarkerHeight + GamePanelController::kMarkerRisePerStage, 0)).x;
    EXPECT_NEAR(GamePanelController::ShownPart(*panel->buildingProgressContainer).Center().x, over, 0.5f);

    GameTask& task = *tasks->GetGlobalTask();
    // Delivering the full need at once completes the deliveries with no blow struck yet, which is
    // enough for the bar to replace the counters.
    for (const ResourceUnit& unit : task.NecessaryResources()) task.TaskProgress(unit.ResourceType(), unit.ResourceCount());
    TaskSystem::TaskProgressAction.Raise();
    ASSERT_TRUE(Active(panel->progressContainer));
    const ScreenRect bar = GamePanelController::ShownPart(*panel->buildingProgressContainer);
    EXPECT_NEAR(bar.Center().x, over, 0.5f);
    // A chip, not a line across the screen.
    EXPECT_LT(bar.width, camera->ScreenSize().x * 0.5f);
}

struct PanelArrowCase {
    const char* name;
    Vec3 site;
    bool offScreen;
};

class GamePanelSiteArrow : public GamePanel, public ::testing::WithParamInterface<PanelArrowCase> {};

TEST_P(GamePanelSiteArrow, ASiteOutOfViewGetsAnArrowAtTheEdgeTowardsItWithTheMarkerBeside) {
    const PanelArrowCase c = GetParam();
    StartTask(T::Smelter, 1);
    BuildingController* site = Build(T::Smelter, c.site);
    ShowPanel();
    // The arrow is looked at after a frame has passed, since it follows the site frame by frame.
    Step(1);
    ASSERT_TRUE(Active(panel->buildingProgressContainer));
    ASSERT_EQ(Active(panel->siteArrow), c.offScreen);
    if (!c.offScreen) return;

    const Vec2 screen = camera->ScreenSize();
    const float top = panel->topPanelContainer->GetComponent<RectTransform>()->GetScreenRect().Max().y;
    const float bottom = panel->buttonsPanelContainer->GetComponent<RectTransform>()->GetScreenRect().y;
    // The arrow's room runs from the lower edge of the top bar to the upper edge of the buttons,
    // with y growing downwards. A bar ending at 160 and buttons starting at 1640 would leave a
    // height of 1480.
    const ScreenRect room{0, top, screen.x, bottom - top};
    const ScreenRect arrow = panel->siteArrow->GetScreenRect();
    EXPECT_TRUE(arrow.x >= 0 && arrow.Max().x <= screen.x && arrow.y >= top && arrow.Max().y <= bottom)
        << "the arrow leaves the room between the bars";
    const Vec3 seen = camera->WorldToScreenPoint(c.site + Vec3(0, GamePanelController::kMarkerHeight + GamePanelController::kMarkerRisePerStage, 0));
    // The direction is taken from the middle of the room, not of the screen, and towards the
    // marker's anchor above the site rather than the site's foot.
    const Vec2 way = Vec2(seen.x, seen.y) - room.Center();
    EXPECT_EQ(panel->siteArrowImage->sprite, EdgeArrowSprite(HeadingOf(way)));
    // The sprite alone would not show an arrow placed at the wrong edge, so its position is
    // checked against the same direction.
    EXPECT_GT(glm::dot(arrow.Center() - room.Center(), way), 0.0f) << "the arrow stands on the far side";
    const ScreenRect marker = GamePanelController::ShownPart(*panel->buildingProgressContainer);
    EXPECT_TRUE(Intersect(marker, arrow).Empty()) << "the marker lies under the arrow";
    EXPECT_TRUE(marker.x >= 0 && marker.Max().x <= screen.x && marker.y >= top && marker.Max().y <= bottom);

    // Brought into view, the site loses its arrow at the next frame.
    site->transform().SetPosition({0, 0, 0});
    Step(1);
    EXPECT_FALSE(Active(panel->siteArrow));
}

INSTANTIATE_TEST_SUITE_P(Sites, GamePanelSiteArrow,
                         ::testing::Values(PanelArrowCase{"inView", {2, 0, 2}, false}, PanelArrowCase{"farRight", {60, 0, 0}, true},
                                           PanelArrowCase{"farLeft", {-60, 0, 0}, true}, PanelArrowCase{"upTheScreen", {10, 0, 90}, true},
                                           PanelArrowCase{"downTheScreen", {-5, 0, -70}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GamePanel, AnOpenListOrTheDeveloperKeysTakeTheArrowAway) {
    Own(T::Asylum, 1);  // opens the skill list
    StartTask(T::Smelter, 1);
    Build(T::Smelter, {60, 0, 0});
    ShowPanel();
    Step(1);
    ASSERT_TRUE(Active(panel->siteArrow));
    ASSERT_TRUE(panel->humanButton->Click());
    // The click itself must hide the arrow, with no frame in between. The check after the next
    // step makes sure that the frame update does not bring it back while the list is open.
    EXPECT_FALSE(Active(panel->siteArrow));
    Step(1);
    EXPECT_FALSE(Active(panel->siteArrow));
    ASSERT_TRUE(panel->closeHumanPanelButton->Click());
    Step(1);
    EXPECT_TRUE(Active(panel->siteArrow));
    // The event has to take the arrow away at once too; no frame is stepped before the check.
    VideoMaker::ShowJoyAction.Raise();
    EXPECT_FALSE(Active(panel->siteArrow));
}

struct ListCase {
    const char* list;
    bool taskInProgress;  // the skill list stays usable during a task
};

class GamePanelLists : public GamePanel, public ::testing::WithParamInterface<ListCase> {};

TEST_P(GamePanelLists, AnOpenListHidesTheRestAndClosingItBringsItBack) {
    const ListCase c = GetParam();
    Own(T::Asylum, 1);  // opens the skill list
    Own(T::Tower, 4);   // the trolley's prerequisite
    if (c.taskInProgress) StartTask(T::Smelter, 1);
    Build(T::Smelter, {0, 0, 0});
    ShowPanel();
    // One body serves both lists: the button, window and content to use are picked here, and the
    // other list's window is kept to check that it stays shut. The buildings case runs without a
    // task because a running task locks that button.
    const bool buildings = std::string(c.list) == "buildings";
    Button& open = buildings ? *panel->buildingButton : *panel->humanButton;
    Button& close = buildings ? *panel->closeBuildingPanelButton : *panel->closeHumanPanelButton;
    const Ref<GameObject>& window = buildings ? panel->buildingPanelContainer : panel->humanPanelContainer;
    const Ref<GameObject>& other = buildings ? panel->humanPanelContainer : panel->buildingPanelContainer;
    RectTransform& content = buildings ? *panel->buildingTechContainer : *panel->humanTechContainer;
    content.anchoredPosition = {0, -500};  // left scrolled down last time

    // The trolley button and the site marker are opposites here: a task in progress hides the
    // first and shows the second. The same pair is checked again after closing, so the list must
    // restore the state it found.
    EXPECT_EQ(Active(panel->makeTrolleyButton), !c.taskInProgress);
    EXPECT_EQ(Active(panel->buildingProgressContainer), c.taskInProgress);
    ASSERT_TRUE(open.Click());
    EXPECT_TRUE(Active(window));
    EXPECT_FALSE(Active(other));
    EXPECT_FALSE(Active(panel->topPanelContainer));
    EXPECT_FALSE(Active(panel->buttonsPanelContainer));
    EXPECT_FALSE(Active(panel->makeTrolleyButton));
    EXPECT_FALSE(Active(panel->buildingProgressContainer));
    EXPECT_EQ(content.anchoredPosition, Vec2(0, 0));
    TaskSystem::TaskProgressAction.Raise();  // deliveries go on behind the list
    EXPECT_FALSE(Active(panel->buildingProgressContainer));

    ASSERT_TRUE(close.Click());
    EXPECT_FALSE(Active(window));
    EXPECT_TRUE(Active(panel->topPanelContainer));
    EXPECT_TRUE(Active(panel->buttonsPanelContainer));
    EXPECT_EQ(Active(panel->makeTrolleyButton), !c.taskInProgress);
    EXPECT_EQ(Active(panel->buildingProgressContainer), c.taskInProgress);
}

INSTANTIATE_TEST_SUITE_P(BothLists, GamePanelLists,
                         ::testing::Values(ListCase{"buildings", false}, ListCase{"skills", true}),
                         [](const auto& info) { return std::string(info.param.list); });

TEST_F(GamePanel, TheListButtonsWaitForTheTaskAndForTheSkillBlocker) {
    ShowPanel();
    EXPECT_TRUE(panel->buildingButton->interactable);
    EXPECT_FALSE(panel->humanButton->interactable);  // no shelter yet
    Own(T::Asylum, 1);
    StartTask(T::WoodWarehouse, 1);
    // The panel is already on the screen when the task starts, so the event that refreshes it is
    // raised by hand. The running task locks the building list, while the skill list needs just
    // the shelter.
    GameManagerEvents::SelectNewGlobalTask.Raise();
    EXPECT_FALSE(panel->buildingButton->interactable);
    EXPECT_TRUE(panel->humanButton->interactable);
}

struct TrolleyCase {
    const char* name;
    int tower;
    int trolley;
    bool task;
    bool shown;
};

class GamePanelTrolley : public GamePanel, public ::testing::WithParamInterface<TrolleyCase> {};

// The rows take the conditions one by one. Tower 4 with trolley 0 and no task shows the button;
// the same levels with a task hide it, and so does tower 3. Trolley 3 is the last level, so even
// tower 5 leaves nothing to offer.
TEST_P(GamePanelTrolley, TheButtonHidesAtTheLastLevelDuringATaskAndWithoutItsPrerequisite) {
    const TrolleyCase c = GetParam();
    Own(T::Tower, c.tower);
    Own(T::Trolley, c.trolley);
    if (c.task) StartTask(T::WoodWarehouse, 1);
    ShowPanel();
    EXPECT_EQ(Active(panel->makeTrolleyButton), c.shown);
    // A hidden button has no cost to compare and cannot be tapped.
    if (!c.shown) return;
    std::vector<std::string> costs;
    for (const Ref<ResourceViewer>& counter : panel->trolleyResViewers)
        if (Active(counter)) costs.push_back(counter->resourceIcon->sprite + " " + counter->resourceText->text);
    std::vector<std::string> expected;
    // The price shown is that of the next level: a player with trolley 0 sees the recipe of level
    // 1. The comparison covers the order of the resources as well as their amounts.
    for (const ResourceUnit& unit : recipes->GetRecipe(Technology(T::Trolley, c.trolley + 1))->NecessaryResorces())
        expected.push_back(Sprite(unit.ResourceType()) + " " + std::to_string(unit.ResourceCount()));
    EXPECT_EQ(costs, expected);
    TapCentre(*panel->makeTrolleyButton->gameObject().GetComponent<RectTransform>());
    EXPECT_EQ(newTasks, 1);
    EXPECT_EQ(tasks->GetGlobalTask()->NewTech(), T::Trolley);
    EXPECT_FALSE(Active(panel->makeTrolleyButton));  // the new task hides it again
}

INSTANTIATE_TEST_SUITE_P(Conditions, GamePanelTrolley,
                         ::testing::Values(TrolleyCase{"ready", 4, 0, false, true},
                                           TrolleyCase{"atItsLastLevel", 5, 3, false, false},
                                           TrolleyCase{"aTaskInProgress", 4, 0, true, false},
                                           TrolleyCase{"theTowerTooLow", 3, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GamePanel, TappingACardThroughTheCanvasStartsThatBuildingsNextLevel) {
    ShowPanel();
    TapCentre(*panel->buildingButton->gameObject().GetComponent<RectTransform>());
    ASSERT_TRUE(Active(panel->buildingPanelContainer));

    TechViewer* card = nullptr;
    // The card is found by its technology, so the test does not depend on its place in the list.
    for (const Ref<TechViewer>& c : panel->BuildTechViewers())
        if (c->ViewerTechnologyType == T::WoodWarehouse) card = c.Get();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(Active(card->actionContainer));
    TapCentre(*card->actionButton->gameObject().GetComponent<RectTransform>());

    EXPECT_EQ(newTasks, 1);
    // A fresh task made from the level 1 recipe: comparing by value also shows that the started
    // task has no progress yet.
    const GameTask expected(*recipes->GetRecipe(Technology(T::WoodWarehouse, 1)));
    ASSERT_NE(tasks->GetGlobalTask(), nullptr);
    EXPECT_EQ(*tasks->GetGlobalTask(), expected);
    EXPECT_FALSE(Active(panel->buildingPanelContainer));  // the new task closed the list
}

TEST_F(GamePanel, WhileTheDeveloperKeysHideTheInterfaceNothingRefreshesIt) {
    ShowPanel();
    VideoMaker::SwitchOffAllUIAction.Raise();
    EXPECT_FALSE(Active(panel->panelContainer));
    StartTask(T::WoodWarehouse, 1);
    Build(T::WoodWarehouse, {0, 0, 0});
    // Both refreshing events are raised while the interface is hidden, with a task and a site that
    // would normally bring up the marker. Neither may switch the panel back on.
    GameManagerEvents::SelectNewGlobalTask.Raise();
    TaskSystem::TaskProgressAction.Raise();
    EXPECT_FALSE(Active(panel->panelContainer));
    VideoMaker::SwitchOnAllUIAction.Raise();
    EXPECT_TRUE(Active(panel->panelContainer));
    EXPECT_FALSE(Active(panel->buildingProgressContainer));  // until the next refresh
    GameManagerEvents::SelectNewGlobalTask.Raise();
    EXPECT_TRUE(Active(panel->buildingProgressContainer));

    // This key differs from the one that hides the whole interface: the panel's container stays
    // active, while the top bar, the buttons and the marker go.
    VideoMaker::ShowJoyAction.Raise();
    EXPECT_TRUE(Active(panel->panelContainer));
    EXPECT_FALSE(Active(panel->topPanelContainer));
    EXPECT_FALSE(Active(panel->buttonsPanelContainer));
    EXPECT_FALSE(Active(panel->buildingProgressContainer));
}

}  // namespace
}  // namespace hl::game
