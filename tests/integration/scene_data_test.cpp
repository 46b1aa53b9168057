// The shipped data: every camp scene loads with the game's kinds and runs its start-up chain.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/store/MemoryStore.h"
#include "engine/tween/TweenManager.h"
#include "game/GameKinds.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/TechnologyStorage.h"
#include "game/ui/GamePanelController.h"
#include "game/ui/UIController.h"

namespace hl::game {
namespace {

// The shipped data with the game's kinds, and a save store with nothing saved yet.
class ShippedScenes : public ::testing::TestWithParam<std::string> {
protected:
    // The kinds must be registered before the Load, which looks them up. SetStore then points the
    // player's storage at the in-memory store, where the tests can look for the save.
    ShippedScenes() : db(HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds) {
        RegisterGameKinds(assetKinds, componentKinds);  // the database reads them only when loading
        storage = db.Load<PlayerStorage>("core/player_storage.json");
        storage->SetStore(&store);
    }

    // Both kinds are declared before db because members are built in declaration order and db's
    // constructor takes them.
    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    AssetDatabase db;
    MemoryStore store;
    PlayerStorage* storage = nullptr;
};

TEST_P(ShippedScenes, LoadAndReachThePlayerLoadedStep) {
    int loaded = 0;
    // The action is static and outlives the test, while the handler captures a local. The address
    // of that local is the key that UnsubscribeFn needs to remove it again.
    GameManager::PlayerLoadedAction.SubscribeFn(&loaded, [&] { ++loaded; });
    {
        // The inner block destroys the scene and its tweens before the handler is removed and the
        // results are checked.
        Scene scene;
        TweenManager tweens(scene);
        // The generator belongs to this scene, so each new scene has to hand over its own.
        storage->SetRandom(&scene.random());
        ASSERT_NO_THROW(SceneLoader(db).Load(scene, GetParam()));
        // 180 fixed steps, three seconds of game time, however fast the machine runs.
        for (int i = 0; i < 3 * 60; ++i) scene.Step(1.0f / 60);
        scene.ApplicationQuit();
    }
    GameManager::PlayerLoadedAction.UnsubscribeFn(&loaded);
    // Exactly one: 0 means the start-up chain stalled, 2 that it announced the player twice.
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(store.HasKey("_playerSave"));
}

TEST_P(ShippedScenes, ShowTheGamePanelWithACardBoundToEveryTechnology) {
    const auto* techs = db.Load<TechnologyStorage>("catalogues/technologies.json");
    Scene scene;
    TweenManager tweens(scene);
    storage->SetRandom(&scene.random());
    ASSERT_NO_THROW(SceneLoader(db).Load(scene, GetParam()));
    for (int i = 0; i < 3 * 60; ++i) scene.Step(1.0f / 60);  // the player is loaded

    GamePanelController* panel = nullptr;
    for (GameObject* object : scene.Objects())
        if (!panel) panel = object->GetComponentInChildren<GamePanelController>(true);
    ASSERT_NE(panel, nullptr);
    UIController::ShowUIPanelAloneAction.Raise(UIPanelType::Game);
    ASSERT_TRUE(panel->panelContainer->ActiveInHierarchy());
    ASSERT_TRUE(panel->buildingButton->Click());  // refreshes every building card

    // Whatever is not a Building counts as a skill, so the two numbers add up to the whole
    // catalogue.
    std::size_t buildings = 0, skills = 0;
    for (const TechnologyUnit& unit : techs->Techs())
        (unit.GetTechnologyClass() == TechnologyClass::Building ? buildings : skills) += 1;
    ASSERT_EQ(panel->BuildTechViewers().size(), buildings);
    ASSERT_EQ(panel->HumanTechViewers().size(), skills);
    for (const Ref<TechViewer>& card : panel->BuildTechViewers()) {
        SCOPED_TRACE(card->gameObject().Path());
        EXPECT_EQ(card->techName->text, techs->GetTech(card->ViewerTechnologyType)->TechnologyName());
        // The flags must differ: a card shows either its action or what it still needs, not both
        // and not neither.
        EXPECT_NE(card->actionContainer->ActiveSelf(), card->needContainer->ActiveSelf());
        EXPECT_FALSE(card->techLevel->text.empty());
    }
    // A new player has the hearth and no warehouse yet: the top bar counters wait for one.
    for (const Ref<WHViewer>& counter : panel->WhViewers()) EXPECT_FALSE(counter->gameObject().ActiveSelf());
    ASSERT_TRUE(panel->closeBuildingPanelButton->Click());
    EXPECT_TRUE(panel->buttonsPanelContainer->ActiveInHierarchy());
    scene.ApplicationQuit();
}

INSTANTIATE_TEST_SUITE_P(Biomes, ShippedScenes,
                         ::testing::Values("scenes/camp_winter.json", "scenes/camp_western.json",
                                           "scenes/camp_grass.json"));

TEST(SceneErrors, ABrokenReferenceNamesTheFileAndTheObject) {
    namespace fs = std::filesystem;
    // The broken scene sits in a copy of the data folder, beside the shipped assets it names.
    fs::path data = fs::temp_directory_path() / ("hl_broken_" + std::to_string(::getpid()));
    // A folder left under the same process id would make the copy throw, since its options do not
    // allow overwriting.
    fs::remove_all(data);
    fs::copy(HEARTHLINE_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
    fs::copy_file(fs::path(HEARTHLINE_TEST_DATA_DIR) / "scenes/broken_reference.json", data / "scenes/broken.json");

    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    RegisterGameKinds(assetKinds, componentKinds);
    // Opened on the copy, so the broken scene is found by its relative path and the shipped assets
    // it names still resolve.
    AssetDatabase db(data, assetKinds, componentKinds);
    Scene scene;
    try {
        SceneLoader(db).Load(scene, "scenes/broken.json");
        // Records the failure without leaving the test, so the folder is still removed at the end.
        ADD_FAILURE() << "the broken scene loaded";
    } catch (const LoadError& e) {
        std::string message = e.what();
        // The message must carry both the scene's file and the path of the object at fault, enough
        // to find the mistake in the data.
        EXPECT_NE(message.find("scenes/broken.json"), std::string::npos) << message;
        EXPECT_NE(message.find("Loading/Missing"), std::string::npos) << message;
    }
    // A load that fails must not leave half a scene behind.
    EXPECT_TRUE(scene.Objects().empty());
    fs::remove_all(data);
}

}  // namespace
}  // namespace hl::game
