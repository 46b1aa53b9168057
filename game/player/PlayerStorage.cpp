#include "game/player/PlayerStorage.h"

#include <exception>

#include "engine/core/Log.h"
#include "game/audio/SoundManagerEvents.h"
#include "game/audio/VibrationController.h"
#include "game/core/GameEvents.h"
#include "game/player/SaveBackup.h"
#include "game/player/SaveFormat.h"
#include "game/tools/Metrica.h"

namespace hl::game {
namespace {
const GameBaseParameters kDefaultParameters{};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
}  // namespace

PlayerStorage::PlayerStorage() : concretePlayer_(std::make_unique<Player>()), utcNow_(std::chrono::system_clock::now) {}

void PlayerStorage::SetUtcClock(UtcClock clock) {
    utcNow_ = clock ? std::move(clock) : UtcClock(std::chrono::system_clock::now);
}

const GameBaseParameters& PlayerStorage::Parameters() const {
    return gameStorageSO ? gameStorageSO->GameBaseParameters() : kDefaultParameters;
}

void PlayerStorage::LoadPlayer() {
    std::string text;
    if (!store_) {
        log::Info("save", "no key-value store is set; starting a new player that will not be saved");
        noSaveReason_ = "no key-value store is set";
    } else {
        try {
            text = store_->GetString(saveKeyString, "");
        } catch (const std::exception& e) {
            // The save may be fine and the store only busy: never overwrite what could not be read.
            noSaveReason_ = "the stored player could not be read from the store";
            log::Info("save", "could not read " + Quoted(saveKeyString) + " from the store (" + e.what() +
                                  "); starting a new player and not saving this run");
        }
    }

    if (text.empty()) {
        StartNewPlayer();
    } else {
        PlayerReadResult read = ReadPlayerSave(text);
        if (read) {
            concretePlayer_ = std::move(read.player);
        } else {
            SetAsideUnreadable(text, read.error);
            StartNewPlayer();
        }
    }

    loaded_ = true;
    ApplyPlayerSettings();
    GameManagerEvents::PlayerLoadedAction.Raise();
}

void PlayerStorage::StartNewPlayer() {
    concretePlayer_ = std::make_unique<Player>();
    concretePlayer_->AddUpgradeTechnology(TechnologyType::Hearth, false);
    concretePlayer_->AddInjured(0, true, *random_);
}

void PlayerStorage::SetAsideUnreadable(const std::string& text, const std::string& reason) {
    std::string backupKey;
    try {
        backupKey = FreeBackupKey(*store_, saveKeyString, "unreadable", utcNow_());
        store_->SetString(backupKey, text);
    } catch (const std::exception& e) {
        noSaveReason_ = "the unreadable save could not be backed up";
        log::Info("save", "the saved player under " + Quoted(saveKeyString) + " cannot be read (" + reason +
                              ") and keeping a copy failed (" + e.what() +
                              "); started a new player and will not save over it this run");
        return;
    }
    log::Info("save", "the saved player under " + Quoted(saveKeyString) + " cannot be read (" + reason +
                          "); kept it under " + Quoted(backupKey) + " and started a new player");
}

bool PlayerStorage::SavePlayer() {
    if (!loaded_) {
        // The placeholder must never replace a real save.
        log::Info("save", "not saved: the player has not been loaded yet");
        return false;
    }
    if (!noSaveReason_.empty()) {
        log::Info("save", "not saved: " + noSaveReason_);
        return false;
    }
    try {
        store_->SetString(saveKeyString, WritePlayerSave(*concretePlayer_));
    } catch (const std::exception& e) {
        log::Info("save", "not saved: writing " + Quoted(saveKeyString) + " failed (" + e.what() + ")");
        return false;
    }
    return true;
}

void PlayerStorage::ApplyPlayerSettings() {
    SoundManagerEvents::CanPlayMusic = concretePlayer_->IsMusicOn();
    SoundManagerEvents::CanPlaySounds = concretePlayer_->IsSoundOn();
    VibrationController::SetCanVibration(concretePlayer_->IsVibrationOn());
}

void PlayerStorage::AddNewInjured() { concretePlayer_->AddInjured(Parameters().FullFreezing(), false, *random_); }

void PlayerStorage::AddNewReadyInjured() { concretePlayer_->AddInjured(0, true, *random_); }

bool PlayerStorage::PlayerCanRate() const {
    const Player& player = *concretePlayer_;
    if (player.IsRateUs()) return false;
    if (player.DateLastRateTry().IsNever()) return true;
    double seconds = std::chrono::duration<double>(utcNow_() - player.DateLastRateTry().ToDateTime()).count();
    return seconds >= static_cast<double>(Parameters().ReRateUsDelta());
}

void PlayerStorage::TryRateUS(RateUsResult result) {
    Player& player = *concretePlayer_;
    bool answeredBefore = !player.DateLastRateTry().IsNever();
    player.SetDateLastRateTry(JsonDateTime(utcNow_()));
    player.SetIsRateUs(result == RateUsResult::Rate);
    Metrica::RateUsEvent(answeredBefore ? RateUsReason::After_pause_retry : RateUsReason::New_player, result);
}

}  // namespace hl::game
