// How a building looks: nothing, the basement while its first level is the global task, then
// the variant of its level.
#include <gtest/gtest.h>

#include <memory>

#include "game/dispatch/TaskSystem.h"
#include "tests/game/world/BuildingFixture.h"

namespace hl::game::testing {
namespace {

// Builds the construction recipe whose result is level 1 of the given building, the kind of task
// that brings up a basement.
Recipe FirstLevelOf(TechnologyType type) {
    return Recipe(TaskType::Construction, Technology(type, 1), type, 3, {ResourceUnit(ResourceType::Wood, 2)},
                  Technology());
}

// One case: how many variants the building has, the level gained before loading, and the expected
// look with one digit per variant, 1 for a visible one.
struct LoadedLook {
    int variants;
    int level;
    const char* shown;
};

class LoadedLooks : public BuildingTest, public ::testing::WithParamInterface<LoadedLook> {};

// The visible variant is the one at level minus one, capped at the last. With three variants,
// level 2 gives "010", and level 5 is capped to the third and gives "001".
TEST_P(LoadedLooks, ALoadedBuildingShowsTheVariantOfItsLevelAndKeepsTheLastBeyondTheList) {
    const LoadedLook c = GetParam();
    Gain(TechnologyType::Smelter, c.level);
    BuildingController* smelter = MakeBuilding({.type = TechnologyType::Smelter, .variants = c.variants});
    // Everything is switched on beforehand, so the test proves that loading hides what does not
    // belong, not merely that it was hidden from the start.
    smelter->basement->gameObject().SetActive(true);  // a stale foundation from the scene file
    for (auto& v : smelter->buildingVariants) v->gameObject().SetActive(true);

    Loaded();

    EXPECT_EQ(Looks(*smelter), c.shown);
    EXPECT_FALSE(Shown(smelter->basement));
}

// The edges are level 0, which shows no variant, levels above the list (5 of 3, 4 of 1), and a
// building with no variants at all, whose look is the empty string.
INSTANTIATE_TEST_SUITE_P(ByLevel, LoadedLooks,
                         ::testing::Values(LoadedLook{3, 0, "000"}, LoadedLook{3, 1, "100"}, LoadedLook{3, 2, "010"},
                                           LoadedLook{3, 3, "001"}, LoadedLook{3, 5, "001"}, LoadedLook{1, 4, "1"},
                                           LoadedLook{0, 2, ""}));

TEST_F(BuildingTest, GainingALevelReplacesTheOldVariantByTheNewOne) {
    Gain(TechnologyType::Smelter);
    BuildingController* smelter = MakeBuilding({.type = TechnologyType::Smelter, .variants = 3});
    Loaded();
    ASSERT_EQ(Looks(*smelter), "100");

    Gain(TechnologyType::Smelter);
    EXPECT_EQ(Looks(*smelter), "010");
    // Gain adds to the level: 2 plus 3 is 5, past the three variants, so the last one stands.
    Gain(TechnologyType::Smelter, 3);
    EXPECT_EQ(Looks(*smelter), "001");
}

TEST_F(BuildingTest, TechnologyChangesBeforeTheLoadAndOfOtherBuildingsLeaveTheLookAlone) {
    BuildingController* smelter = MakeBuilding({.type = TechnologyType::Smelter, .variants = 2});
    Gain(TechnologyType::Smelter);  // not loaded yet: the building has no catalogue entry
    EXPECT_EQ(Looks(*smelter), "00");

    // The level gained before loading was not lost: the load picks it up from the player's data
    // and shows the first variant.
    Loaded();
    ASSERT_EQ(Looks(*smelter), "10");
    Gain(TechnologyType::Hearth);
    EXPECT_EQ(Looks(*smelter), "10");
}

TEST_F(BuildingTest, TheBasementShowsWhileTheFirstLevelIsTheNewGlobalTaskAndGoesWithIt) {
    BuildingController* smelter = MakeBuilding({.type = TechnologyType::Smelter, .variants = 2});
    BuildingController* tower = MakeBuilding({.type = TechnologyType::Tower, .variants = 2});
    Loaded();
    ASSERT_FALSE(Shown(smelter->basement));

    // The event has no argument, so the player's current task must be set before it is raised.
    player().SetCurrentTask(std::make_shared<GameTask>(FirstLevelOf(TechnologyType::Smelter)));
    GameManagerEvents::SelectNewGlobalTask.Raise();
    EXPECT_TRUE(Shown(smelter->basement));
    EXPECT_FALSE(Shown(tower->basement)) << "the task builds another building";

    Gain(TechnologyType::Smelter);
    EXPECT_FALSE(Shown(smelter->basement));
    EXPECT_EQ(Looks(*smelter), "10");
}

TEST_F(BuildingTest, ABuildingWithALevelNeverShowsItsBasementAgain) {
    Gain(TechnologyType::Smelter);
    BuildingController* smelter = MakeBuilding({.type = TechnologyType::Smelter, .variants = 2});
    Loaded();

    // Tries both ways to a basement, the event and the direct call, with a task for level 1 that
    // the building already has.
    player().SetCurrentTask(std::make_shared<GameTask>(FirstLevelOf(TechnologyType::Smelter)));
    GameManagerEvents::SelectNewGlobalTask.Raise();
    smelter->ReactToGlobalTask(*player().CurrentTask());

    EXPECT_FALSE(Shown(smelter->basement));
    EXPECT_EQ(Looks(*smelter), "10");
}

TEST_F(BuildingTest, TheDispatcherShowsTheBasementOfItsSiteOnlyWhileTheTaskIsInProgress) {
    BuildingController* smelter = MakeBuilding({.type = TechnologyType::Smelter, .variants = 1});
    Loaded();  // stage 1: the smelter is registered, so the dispatcher finds it
    GameObject* object = scene.CreateDormant("Tasks");
    // The dispatcher gets its storage and registry while the object is dormant, before Birth
    // starts it.
    auto* dispatcher = object->AddComponent<TaskSystem>();
    dispatcher->playerStorageSO = &storage;
    dispatcher->dependencyContainerSO = &registry;
    scene.Birth(object);

    GameTask done;  // the empty task of a new player: not in progress
    smelter->ReactToGlobalTask(done);
    EXPECT_FALSE(Shown(smelter->basement));

    // The test raises no event here: setting the task on the dispatcher is enough to reach the
    // registered smelter.
    dispatcher->SetNewTask(FirstLevelOf(TechnologyType::Smelter));
    EXPECT_TRUE(Shown(smelter->basement));
}

TEST_F(BuildingTest, TheTrolleyShowsNoVariantAfterLoadingButDoesAfterALevelIsGained) {
    // Level 2 would show "010" on another building after loading. The trolley stays hidden until
    // the next gain makes it 2 plus 1, level 3, and the third variant appears.
    Gain(TechnologyType::Trolley, 2);
    BuildingController* trolley = MakeBuilding({.type = TechnologyType::Trolley, .variants = 3});
    Loaded();
    EXPECT_EQ(Looks(*trolley), "000");

    Gain(TechnologyType::Trolley);
    EXPECT_EQ(Looks(*trolley), "001");
}

}  // namespace
}  // namespace hl::game::testing
