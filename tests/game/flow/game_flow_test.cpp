/*
 * Drives the start-up and saving flow frame by frame through a scene assembled in code, and checks
 * what comes out: the order of raised events, the analytics lines and the text left in the
 * key-value store. The fixture subscribes to the static events before a scene exists, so one log
 * collects events, panel switches and sounds in the order they were raised. Tests then build the
 * scene, step it at 60 frames a second and compare the log, the analytics or the store. Saves are
 * read back by parsing the stored text, apart from the live player.
 */
#include "game/flow/GameManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameStorage.h"
#include "game/player/PlayerStorage.h"
#include "game/player/SaveFormat.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tools/Metrica.h"
#include "game/ui/PromoPanelController.h"
#include "game/ui/SimplePanel.h"
#include "game/ui/UIController.h"
#include "tests/game/player/FakeKeyValueStore.h"

namespace hl::game {
namespace {

// Flattens a report into one string, the name followed by " key=value" for each parameter, so that
// a test can compare a whole event at once, as in "level_start level_number=1".
struct RecordingSink final : AnalyticsSink {
    std::vector<std::string> events;
    void ReportEvent(const std::string& name, const AnalyticsParams& params) override {
        std::string line = name;
        for (auto& [k, v] : params) line += " " + k + "=" + v;
        events.push_back(line);
    }
    void Flush() override {}
};

// The start-up chain of a scene built in code: flow, panel switcher, loading, intro and game panels.
class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        storage.SetStore(&store);
        storage.SetRandom(&scene.random());
        Metrica::SetSink(&sink);
        Watch(GameManager::GameStartAction, "GameStart");
        Watch(GameManager::PlayerLoadedAction, "PlayerLoaded");
        Watch(GameManager::NeedShowPromoAction, "NeedShowPromo");
        Watch(GameManager::PromoShowAction, "PromoShow");
        Watch(GameManager::LevelPrepareAction, "LevelPrepare");
        Watch(GameManager::LevelReadyAction, "LevelReady");
        Watch(GameManager::LevelStartAction, "LevelStart");
        UIController::ShowUIPanelAloneAction.SubscribeFn(this, [this](UIPanelType t) {
            log.push_back("Panel" + std::to_string(static_cast<int>(t)));
        });
        SoundManager::PlaySomeSoundContinuous.SubscribeFn(this, [this](SoundType t, const SoundCondition&) {
            log.push_back("Sound" + std::to_string(static_cast<int>(t)));
        });
    }
    void TearDown() override {
        // The events are static and outlive the fixture, while the subscribed lambdas capture
        // this; left in place, they would write to a destroyed log when the next test raises them.
        for (Event<>* e : watched) e->UnsubscribeFn(this);
        UIController::ShowUIPanelAloneAction.UnsubscribeFn(this);
        SoundManager::PlaySomeSoundContinuous.UnsubscribeFn(this);
        Metrica::SetSink(nullptr);
    }
    void Watch(Event<>& e, const std::string& name) {
        watched.push_back(&e);
        // The name is captured by copy because the parameter refers to a temporary that is gone
        // soon after Watch returns.
        e.SubscribeFn(this, [this, name] { log.push_back(name); });
    }

    // Objects are created dormant and wired first; Birth on the root comes last, so the fields are
    // already set when the components come alive.
    void BuildScene() {
        GameObject* root = scene.CreateDormant("Game");
        scene.CreateDormant("UI", root)->AddComponent<UIController>();
        GameObject* loading = scene.CreateDormant("Loading", root);
        promo = loading->AddComponent<PromoPanelController>();
        promo->panelContainer = scene.CreateDormant("Container", loading);
        promo->loadingSlider = promo->panelContainer->AddComponent<Slider>();
        promo->playerStorageSO = &storage;
        // The run times in the tests rely on this half second: 0.4 s of frames leaves the bar
        // filling, 0.6 s completes it.
        promo->fillingTime = 0.5f;
        GameObject* intro = scene.CreateDormant("Intro", root);
        introContainer = scene.CreateDormant("Container", intro);
        intro->AddComponent<IntroPanelController>()->panelContainer = introContainer;
        flow = scene.CreateDormant("Flow", root)->AddComponent<GameManager>();
        flow->playerStorageSO = &storage;
        flow->dependencyContainerSO = &registry;
        flow->recipeStorageSO = &recipes;
        flow->worldBiome = BiomeType::Western;
        scene.Birth(root);
    }
    // The player as the store holds it once the saves asked for so far are written (the frame
    // hands them to the writer thread and goes on).
    std::unique_ptr<Player> Saved() {
        storage.WaitForSaves();
        PlayerReadResult read = ReadPlayerSave(store.GetString("_playerSave"));
        EXPECT_TRUE(read) << read.error;
        // EXPECT_TRUE records the failure without ending the test, so a blank player is returned
        // to keep callers from dereferencing null.
        return read ? std::move(read.player) : std::make_unique<Player>();
    }
    int SavedLevel(TechnologyType type) { return Saved()->GetPlayerTechnology(type).TechnologyLevel(); }
    void RunSeconds(float s) {
        // Rounded, because a product such as 0.4f * 60 need not be exactly 24, and cutting it off
        // could lose a frame.
        for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) scene.Step(1.0f / 60);
    }

    // Assets outlive the scene, as they do in the game.
    testing::FakeKeyValueStore store;
    PlayerStorage storage;
    DependencyContainer registry;
    RecipeStorage recipes;
    RecordingSink sink;
    Scene scene;
    // Built from the scene, so it has to be declared after it; members are destroyed in reverse
    // order, which removes it first.
    TweenManager tweens{scene};
    GameManager* flow = nullptr;
    PromoPanelController* promo = nullptr;
    GameObject* introContainer = nullptr;
    std::vector<Event<>*> watched;
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(GameFlowTest, FirstLaunchShowsTheIntroAndAsksForTheOpeningSequence) {
    BuildScene();
    EXPECT_EQ(GameManager::WorldBiome, BiomeType::Western);
    scene.Step(1.0f / 60);
    EXPECT_EQ(log, (Lines{"GameStart", "Panel2"}));
    EXPECT_TRUE(promo->panelContainer->ActiveSelf());
    RunSeconds(0.4f);
    EXPECT_EQ(log.size(), 2u);  // the bar is still filling
    // The 1 + 24 frames so far make about 0.42 s; these 12 bring the total to about 0.62 s, past
    // the filling time.
    RunSeconds(0.2f);
    EXPECT_EQ(log, (Lines{"GameStart", "Panel2", "PlayerLoaded", "Panel7", "NeedShowPromo"}));
    EXPECT_TRUE(introContainer->ActiveSelf());
    EXPECT_FALSE(promo->panelContainer->ActiveSelf());
    // The hearth's technology change of the new player was not saved: the player was not loaded.
    EXPECT_FALSE(store.HasKey("_playerSave"));
    EXPECT_TRUE(flow->PlayerIsLoaded());
}

TEST_F(GameFlowTest, AfterTheOpeningSequenceTheLevelIsPreparedOnce) {
    BuildScene();
    RunSeconds(1.0f);
    log.clear();
    // Set before the event is raised, because the handler that runs again goes by this flag:
    // unwatched leads to NeedShowPromo, watched to the level's preparation.
    storage.ConcretePlayer().SetPromoIsWatched(true);
    GameManager::PromoShowAction.Raise();
    // The flow's loaded handler runs again (no new PlayerLoadedAction): melody, then preparation.
    EXPECT_EQ(log, (Lines{"PromoShow", "Sound5", "LevelPrepare"}));
}

TEST_F(GameFlowTest, ReturningPlayerGoesStraightToThePreparationAndTheLevelStarts) {
    {  // a saved player who has seen the opening
        // A separate storage over the same store, gone before the scene is built, so the scene's
        // own storage can learn of this player only from the saved text.
        PlayerStorage earlier;
        testing::FakeKeyValueStore& s = store;
        earlier.SetStore(&s);
        earlier.LoadPlayer();
        earlier.ConcretePlayer().SetPromoIsWatched(true);
        earlier.SavePlayer();
    }
    log.clear();
    // Stand in for the world controller: the world is ready as soon as it is prepared.
    GameManager::LevelPrepareAction.SubscribeFn(&store, [] { GameManager::LevelReadyAction.Raise(); });
    BuildScene();
    RunSeconds(1.0f);
    GameManager::LevelPrepareAction.UnsubscribeFn(&store);
    EXPECT_EQ(log, (Lines{"GameStart", "Panel2", "PlayerLoaded", "Sound5", "LevelPrepare", "LevelReady",
                          "LevelStart", "Panel5"}));
    EXPECT_EQ(sink.events.back(), "level_start level_number=1");
    // The level starts once the bar is full, at about 0.5 s; the tolerance of 1/30 s allows for
    // two frames.
    EXPECT_NEAR(flow->StartLevelTime(), 0.5f, 1.0f / 30);
}

TEST_F(GameFlowTest, SavesAtTheSavingMomentsOnlyOnceLoaded) {
    BuildScene();
    scene.ApplicationPause(true);  // before the bar is full: nothing to save yet
    EXPECT_FALSE(store.HasKey("_playerSave"));
    RunSeconds(1.0f);
    scene.ApplicationPause(false);  // resuming never saves
    EXPECT_FALSE(store.HasKey("_playerSave"));
    scene.ApplicationPause(true);
    // Read without WaitForSaves, so the save made on pausing has to be in the store by the time
    // ApplicationPause returns.
    EXPECT_TRUE(store.HasKey("_playerSave"));

    // A technology change is written at the start of the next frame, once every listener of the
    // finishing task has reacted, never from inside the change itself.
    storage.ConcretePlayer().AddUpgradeTechnology(TechnologyType::Forge, false);
    EXPECT_EQ(SavedLevel(TechnologyType::Forge), 0);
    scene.Step(1.0f / 60);
    EXPECT_EQ(SavedLevel(TechnologyType::Forge), 1);

    storage.ConcretePlayer().SetIsMusicOn(false);
    // No frame is stepped after the music change, so the write has to come from quitting itself.
    scene.ApplicationQuit();
    EXPECT_FALSE(Saved()->IsMusicOn());
}

TEST_F(GameFlowTest, APlayingCampIsSavedEveryIntervalOfPlay) {
    GameStorage config;  // the default interval, 30 s
    BuildScene();
    flow->gameStorageSO = &config;
    RunSeconds(1.0f);
    // Puts a first save with the sound still on into the store, which the later reads are compared
    // with.
    scene.ApplicationPause(true);
    storage.ConcretePlayer().SetIsSoundOn(false);
    // Counted from the pause, 28 s is short of the interval and 30.5 s is past it; counted from
    // the scene's start, the figures are 29 s and 31.5 s, so both checks hold either way.
    RunSeconds(28.0f);
    EXPECT_TRUE(Saved()->IsSoundOn()) << "saved before the interval was over";
    RunSeconds(2.5f);
    EXPECT_FALSE(Saved()->IsSoundOn()) << "not saved after 30 s of play";
}

TEST_F(GameFlowTest, AStageRiseReportsWholeSecondsSinceTheLevelStartAndSaves) {
    GameManager::LevelPrepareAction.SubscribeFn(&store, [] { GameManager::LevelReadyAction.Raise(); });
    {
        PlayerStorage earlier;
        earlier.SetStore(&store);
        earlier.LoadPlayer();
        earlier.ConcretePlayer().SetPromoIsWatched(true);
        earlier.SavePlayer();
    }
    BuildScene();
    RunSeconds(1.0f);
    GameManager::LevelPrepareAction.UnsubscribeFn(&store);
    // The loop steps until at least 59.9 s have passed since this moment; with frames of 1/60 s it
    // stops by about 59.92 s, still short of a full minute.
    float started = flow->StartLevelTime();
    while (scene.time().time - started < 59.9f) scene.Step(1.0f / 60);
    storage.WaitForSaves();
    // Taken after the wait, so that a save still on its way to the store is not mistaken for the
    // one the stage rise causes.
    int writes = store.writes;
    storage.ConcretePlayer().AddUpgradeTechnology(TechnologyType::Tower, false);
    // About 59.9 s is reported as 59, so the seconds are cut off and not rounded to 60. The report
    // is expected before the next frame, whereas the save is checked after it.
    EXPECT_EQ(sink.events.back(), "level_finish level_number=2 time=59");
    scene.Step(1.0f / 60);
    storage.WaitForSaves();
    EXPECT_GT(store.writes, writes);
    EXPECT_EQ(Saved()->WorldEtap(), 2);
}

}  // namespace
}  // namespace hl::game
