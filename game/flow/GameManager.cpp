#include "game/flow/GameManager.h"

#include "engine/core/Scene.h"
#include "engine/platform/AppInfo.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameStorage.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tools/Metrica.h"
#include "game/ui/UIController.h"

namespace hl::game {

void GameManager::OnCreated() {
    IsDevMode = isDevMode;
    WorldBiome = worldBiome;
    if (auto* app = scene().GetService<AppInfo>()) app->KeepScreenAwake(true);
    // The test copy is rebuilt on every start, whatever the mode.
    if (recipeStorageSO) recipeStorageSO->PrepareSpecialVersion();
    if (auto* tweens = scene().GetService<TweenManager>()) tweens->SetCapacity(500, 50);
}

void GameManager::OnEnabled() {
    LevelStartAction.Subscribe<&GameManager::StartLevel>(this);
    LevelReadyAction.Subscribe<&GameManager::LevelReady>(this);
    PlayerLoadedAction.Subscribe<&GameManager::PlayerLoaded>(this);
    GameStartAction.Subscribe<&GameManager::StartGame>(this);
    Player::ChangeWorlEtapAction.Subscribe<&GameManager::NewWorldEtap>(this);
    PromoShowAction.Subscribe<&GameManager::PlayerLoaded>(this);
    Player::ChangeTechAction.Subscribe<&GameManager::SavePlayer>(this);
}

void GameManager::OnDisabled() {
    LevelStartAction.Unsubscribe<&GameManager::StartLevel>(this);
    LevelReadyAction.Unsubscribe<&GameManager::LevelReady>(this);
    PlayerLoadedAction.Unsubscribe<&GameManager::PlayerLoaded>(this);
    GameStartAction.Unsubscribe<&GameManager::StartGame>(this);
    Player::ChangeWorlEtapAction.Unsubscribe<&GameManager::NewWorldEtap>(this);
    PromoShowAction.Unsubscribe<&GameManager::PlayerLoaded>(this);
    Player::ChangeTechAction.Unsubscribe<&GameManager::SavePlayer>(this);
}

void GameManager::OnFirstUpdate() {
    if (GameStartAction.HasSubscribers()) GameStartAction.Raise();
}

void GameManager::OnUpdate() {
    if (!playerIsLoaded) return;
    if (playerStorageSO) {
        playerStorageSO->ReportFinishedSaves();
        playerStorageSO->CountPlayTime(scene().time().deltaTime);
    }
    // A camp that runs by itself changes all the time; a killed process loses at most one
    // interval. The store skips the write when the record has not changed since the last one.
    const float interval = AutoSaveInterval();
    sinceAutoSave_ += scene().time().deltaTime;
    if (interval > 0 && sinceAutoSave_ >= interval) saveRequested_ = true;
    if (saveRequested_) SaveIfLoaded(SaveWait::No);
}

float GameManager::AutoSaveInterval() const {
    static const GameBaseParameters defaults{};
    return (gameStorageSO ? gameStorageSO->GameBaseParameters() : defaults).AutoSaveInterval();
}

void GameManager::StartGame() {
    if (dependencyContainerSO) dependencyContainerSO->ClearDependency();
    if (UIController::ShowUIPanelAloneAction.HasSubscribers()) UIController::ShowUIPanelAloneAction.Raise(UIPanelType::Promo);
}

void GameManager::PlayerLoaded() {
    playerIsLoaded = true;
    if (playerStorageSO->ConcretePlayer().PromoIsWatched()) {
        if (SoundManager::PlaySomeSoundContinuous.HasSubscribers())
            SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, [] { return true; });
        if (LevelPrepareAction.HasSubscribers()) LevelPrepareAction.Raise();
    } else {
        if (UIController::ShowUIPanelAloneAction.HasSubscribers()) UIController::ShowUIPanelAloneAction.Raise(UIPanelType::Intro);
        if (NeedShowPromoAction.HasSubscribers()) NeedShowPromoAction.Raise();
    }
}

void GameManager::LevelReady() {
    if (LevelStartAction.HasSubscribers()) LevelStartAction.Raise();
}

void GameManager::StartLevel() {
    startLevelTime = scene().time().time;
    Metrica::StartLevelEvent(playerStorageSO->ConcretePlayer().WorldEtap());
    if (UIController::ShowUIPanelAloneAction.HasSubscribers()) UIController::ShowUIPanelAloneAction.Raise(UIPanelType::Game);
}

void GameManager::NewWorldEtap(int /*etap*/) {
    int etap = playerStorageSO->ConcretePlayer().WorldEtap();
    auto seconds = static_cast<int>(scene().time().time - startLevelTime);  // truncated toward zero
    Metrica::EndLevelEvent(etap, seconds);
    saveRequested_ = true;
}

void GameManager::SavePlayer(TechnologyType /*tech*/) {
    if (playerIsLoaded) saveRequested_ = true;
}

void GameManager::SaveIfLoaded(SaveWait wait) {
    if (!playerIsLoaded || !playerStorageSO) return;
    // A save that could not be written now (a locked database) is tried again at the next
    // periodic save, which holds everything this one would have.
    if (wait == SaveWait::UntilWritten) playerStorageSO->SavePlayer();
    else playerStorageSO->RequestSave();  // the writer thread takes it; the frame goes on
    saveRequested_ = false;
    sinceAutoSave_ = 0;
}

// A game sent to the background may be killed without another word, and one that quits or is
// torn down ends right after: those saves wait until the text is in the store. Nothing is
// stepping then, so no frame waits.
void GameManager::OnApplicationPause(bool paused) {
    if (paused) SaveIfLoaded(SaveWait::UntilWritten);
}

void GameManager::OnApplicationQuit() { SaveIfLoaded(SaveWait::UntilWritten); }

void GameManager::OnDestroyed() { SaveIfLoaded(SaveWait::UntilWritten); }

}  // namespace hl::game
