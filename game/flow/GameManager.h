#pragma once
// The game flow: starts the game on its first update, drives the screens from loading to play,
// measures how long the level has been played and saves the player whenever progress could be
// lost. It owns the flow's global events and the two process-wide settings.
#include "engine/core/Component.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSettings.h"
#include "game/core/Types.h"

namespace hl::game {

class PlayerStorage;
class DependencyContainer;
class GameStorage;
class RecipeStorage;

class GameManager : public Component, public GameManagerEvents, public GameSettings {
public:
    template <class V>
    void Fields(V& v) {
        v("playerStorageSO", playerStorageSO);
        v("dependencyContainerSO", dependencyContainerSO);
        v("recipeStorageSO", recipeStorageSO);
        v("gameStorageSO", gameStorageSO);
        v("isDevMode", isDevMode);
        v("worldBiome", worldBiome);
    }

    PlayerStorage* playerStorageSO = nullptr;
    DependencyContainer* dependencyContainerSO = nullptr;
    RecipeStorage* recipeStorageSO = nullptr;
    GameStorage* gameStorageSO = nullptr;  // AutoSaveInterval; the default interval without it
    bool isDevMode = false;
    BiomeType worldBiome = BiomeType::None;

    float StartLevelTime() const { return startLevelTime; }
    bool PlayerIsLoaded() const { return playerIsLoaded; }

    void OnCreated() override;
    void OnEnabled() override;
    void OnFirstUpdate() override;
    void OnUpdate() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Handlers.
    void StartGame();
    void PlayerLoaded();
    void LevelReady();
    void StartLevel();
    void NewWorldEtap(int etap);
    void SavePlayer(TechnologyType tech);

private:
    enum class SaveWait {
        No,
        UntilWritten
    };
    void SaveIfLoaded(SaveWait wait);
    float AutoSaveInterval() const;

    float startLevelTime = 0;
    bool playerIsLoaded = false;
    // A technology or stage change is saved at the start of the next frame rather than inside the
    // event: the change is raised from deep within a finishing blow, before the survivors and the
    // dispatcher have reacted to the finished task, and a save taken there resumes survivors
    // waiting for good on a task that is already done.
    bool saveRequested_ = false;
    // Play time since the last periodic save, in scaled seconds.
    float sinceAutoSave_ = 0;
};

}  // namespace hl::game
