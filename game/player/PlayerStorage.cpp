/*
 * Loads the player from the key-value store, falls back to the previous save or a new player when
 * needed, and passes later saves to a writer thread. A load ends in InstallPlayer or
 * StartNewPlayer, then the settings are applied and the loaded event is raised. Failures that make
 * overwriting risky fill noSaveReason_, which RequestSave checks before it makes any text. The
 * last good text and the flag saying whether the main key holds it pass to the writer when it
 * starts and come back in StopWriter, which has to run before this class touches the store itself.
 */
#include "game/player/PlayerStorage.h"

#include <exception>
#include <system_error>

#include "engine/core/Log.h"
#include "game/audio/SoundManagerEvents.h"
#include "game/audio/VibrationController.h"
#include "game/core/GameEvents.h"
#include "game/player/CampCounts.h"
#include "game/player/SaveBackup.h"
#include "game/player/SaveFormat.h"
#include "game/tools/Metrica.h"

namespace hl::game {
namespace {
// Lives as long as the program, so Parameters() can return a reference to it when no game storage
// is set.
const GameBaseParameters kDefaultParameters{};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
}  // namespace

PlayerStorage::PlayerStorage() : concretePlayer_(std::make_unique<Player>()), utcNow_(std::chrono::system_clock::now) {}

PlayerStorage::~PlayerStorage() { StopWriter(); }

void PlayerStorage::SetStore(hl::KeyValueStore* store) {
    // The writer was built on the old store, so its last write has to finish there before the
    // pointer changes.
    StopWriter();
    store_ = store;
}

void PlayerStorage::SetUtcClock(UtcClock clock) {
    // Calling an empty std::function throws, so an empty clock is replaced by the system clock and
    // utcNow_ can be called without a check.
    utcNow_ = clock ? std::move(clock) : UtcClock(std::chrono::system_clock::now);
}

const GameBaseParameters& PlayerStorage::Parameters() const {
    return gameStorageSO ? gameStorageSO->GameBaseParameters() : kDefaultParameters;
}

void PlayerStorage::LoadPlayer() {
    // Loading reads and may write the store itself: no save of the writer may be in flight.
    StopWriter();
    LoadFromStore();
    // Set before the event is raised, so a handler that asks for a save is not turned away as if
    // nothing had been loaded.
    loaded_ = true;
    ApplyPlayerSettings();
    GameManagerEvents::PlayerLoadedAction.Raise();
}

void PlayerStorage::LoadFromStore() {
    if (!store_) {
        log::Info("save", "no key-value store is set; starting a new player that will not be saved");
        // A non-empty reason makes RequestSave refuse before it reaches the writer, which needs a
        // store to be built on.
        noSaveReason_ = "no key-value store is set";
        StartNewPlayer();
        return;
    }
    const std::string previousKey = PreviousSaveKey(saveKeyString);
    // The store may be fine and only busy: never overwrite what could not be read.
    auto readFailed = [&](const std::string& key, const std::exception& e) {
        noSaveReason_ = "the stored player could not be read from the store";
        return "could not read " + Quoted(key) + " from the store (" + e.what() + "); starting a new player and not saving this run";
    };

    std::string newest;
    try {
        newest = store_->GetString(saveKeyString, "");
    } catch (const std::exception& e) {
        log::Info("save", readFailed(saveKeyString, e));
        StartNewPlayer();
        return;
    }
    std::string story;  // what happened, for the one line this load logs
    if (!newest.empty()) {
        PlayerReadResult read = ReadPlayerSave(newest);
        if (read) {
            InstallPlayer(std::move(read.player), newest, true, std::move(read.repairs));
            return;
        }
        // An unreadable newest save does not end the load: its text is set aside and the previous
        // key is tried next. If the copy fails, the previous save can still be loaded and played,
        // but this run will not write.
        story = "the saved player under " + Quoted(saveKeyString) + " cannot be read (" + read.error + "); " +
                KeepAside(saveKeyString, newest);
    }

    std::string previous;
    try {
        previous = store_->GetString(previousKey, "");
    } catch (const std::exception& e) {
        log::Info("save", (story.empty() ? "" : story + "; ") + readFailed(previousKey, e));
        StartNewPlayer();
        return;
    }
    // Without an earlier save there is nothing to fall back on. An empty story means that the
    // newest key was empty too, which is an ordinary first start and not a loss.
    if (previous.empty()) {
        StartNewPlayer();
        log::Info("save", story.empty() ? "no saved player yet; a new player starts" : story + "; started a new player");
        return;
    }
    if (story.empty()) story = "there is no saved player under " + Quoted(saveKeyString);
    PlayerReadResult read = ReadPlayerSave(previous);
    if (read) {
        log::Info("save", story + "; loaded the save before it from " + Quoted(previousKey));
        // Passing false records that the main key does not hold this text, which the writer is
        // told when it starts.
        InstallPlayer(std::move(read.player), previous, false, std::move(read.repairs));
        return;
    }
    story += "; the save before it under " + Quoted(previousKey) + " cannot be read" +
             (newest.empty() ? "" : " either") + " (" + read.error + "); " + KeepAside(previousKey, previous);
    StartNewPlayer();
    log::Info("save", story + "; started a new player");
}

void PlayerStorage::InstallPlayer(std::unique_ptr<Player> player, const std::string& text, bool fromNewestKey,
                                  std::vector<std::string> repairs) {
    // The counts the camp keeps in agreement while it runs must hold before anything runs on
    // them: a reservation nobody holds would stall the task for good.
    RepairCampCounts(*player, Parameters().MaxBusyInjured(), repairs);
    if (!repairs.empty()) {
        for (const std::string& repair : repairs) log::Info("save", "repaired the saved player: " + repair);
        std::string kept;
        try {
            // store_ is not null here, because LoadFromStore returns early without a store and is
            // the caller of this method.
            kept = FreeBackupKey(*store_, saveKeyString, "repaired", utcNow_());
            store_->SetString(kept, text);
            kept = "kept the text as it was under " + Quoted(kept);
        } catch (const std::exception& e) {
            // The repaired camp plays on; the text as it was stays under the key it was read from
            // until the next save replaces it.
            kept = "keeping a copy of the text as it was failed (" + std::string(e.what()) + ")";
        }
        log::Info("save", std::to_string(repairs.size()) + " repairs to the saved player; " + kept);
    }
    concretePlayer_ = std::move(player);
    // This is the text as it was read, not one made from the repaired player, because it has to
    // match what the store holds.
    lastGoodText_ = text;
    newestIsLastGood_ = fromNewestKey;
}

void PlayerStorage::StartNewPlayer() {
    // The new record is in place before the next two calls raise their events, so listeners that
    // read through the store see this player. The missing hearth record is created at level 0 and
    // raised to 1, without the sound.
    concretePlayer_ = std::make_unique<Player>();
    concretePlayer_->AddUpgradeTechnology(TechnologyType::Hearth, false);
    concretePlayer_->AddInjured(0, true, *random_);
}

std::string PlayerStorage::KeepAside(const std::string& key, const std::string& text) {
    std::string backupKey;
    try {
        backupKey = FreeBackupKey(*store_, key, "unreadable", utcNow_());
        store_->SetString(backupKey, text);
    } catch (const std::exception& e) {
        // Saving is blocked for the run, since a later save could replace the only copy of the
        // unreadable text.
        noSaveReason_ = "an unreadable save could not be backed up";
        return "keeping a copy failed (" + std::string(e.what()) + ") and this run will not save over it";
    }
    return "kept it under " + Quoted(backupKey);
}

void PlayerStorage::RequestSave() {
    ReportFinishedSaves();
    // Assume refusal first: each early return below leaves the flag set, and it is cleared once a
    // writer exists to take the text.
    lastRequestRefused_ = true;
    if (!loaded_) {
        // The placeholder must never replace a real save.
        ReportNotSaved("not saved: the player has not been loaded yet");
        return;
    }
    if (!noSaveReason_.empty()) {
        ReportNotSaved("not saved: " + noSaveReason_);
        return;
    }
    if (!writer_) {
        try {
            writer_ = std::make_unique<SaveWriterThread>(*store_, saveKeyString, lastGoodText_, newestIsLastGood_);
        } catch (const std::system_error& e) {
            // Out of threads for now: nothing is written, and the next save starts it again.
            ReportNotSaved("not saved now: the save writer could not start (" + std::string(e.what()) +
                           "); will retry at the next save");
            return;
        }
    }
    lastRequestRefused_ = false;
    std::string text = writer_->TakeSpareBuffer();
    // The text is made on the calling thread, so the writer receives a finished string and never
    // reads the Player while the game changes it.
    WritePlayerSave(*concretePlayer_, text);
    writer_->Write(std::move(text));
}

bool PlayerStorage::SavePlayer() {
    RequestSave();
    return WaitForSaves();
}

bool PlayerStorage::WaitForSaves() {
    // With no writer there is nothing to wait for, and the refusal flag decides alone. A save
    // asked for before loading thus gives true here but false as the final answer.
    const bool saved = writer_ ? writer_->Wait() : true;
    ReportFinishedSaves();
    return saved && !lastRequestRefused_;
}

void PlayerStorage::ReportFinishedSaves() {
    if (!writer_ || !writer_->HasOutcomes()) return;
    for (const SaveOutcome& outcome : writer_->TakeOutcomes()) {
        // A success forgets the last reported line, so the same failure is logged again if it
        // returns: locked, locked, saved, locked gives two lines.
        if (outcome.saved) lastNotSavedLine_.clear();
        else ReportNotSaved(outcome.notSavedLine);
    }
}

void PlayerStorage::StopWriter() {
    if (!writer_) return;
    // The order matters: wait for the last write, report its outcome, take back the committed text
    // and flag, and only then destroy the writer that holds them. The next writer starts from
    // these values.
    writer_->Wait();
    ReportFinishedSaves();
    lastGoodText_ = writer_->CommittedText();
    newestIsLastGood_ = writer_->KeyHoldsCommitted();
    writer_.reset();
}

void PlayerStorage::ReportNotSaved(const std::string& message) {
    // The periodic save would repeat the same line every half minute for as long as a lock or a
    // read-only file lasts; once is enough until something changes.
    if (message == lastNotSavedLine_) return;
    lastNotSavedLine_ = message;
    log::Info("save", message);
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
    // The "never" date is handled before the subtraction, so the pause is measured from a real
    // answer. With a delta of 100 seconds, 99 elapsed seconds give false and 100 give true.
    if (player.DateLastRateTry().IsNever()) return true;
    double seconds = std::chrono::duration<double>(utcNow_() - player.DateLastRateTry().ToDateTime()).count();
    return seconds >= static_cast<double>(Parameters().ReRateUsDelta());
}

void PlayerStorage::TryRateUS(RateUsResult result) {
    Player& player = *concretePlayer_;
    // Has to be read before the date is overwritten below; afterwards every answer would look like
    // a retry.
    bool answeredBefore = !player.DateLastRateTry().IsNever();
    player.SetDateLastRateTry(JsonDateTime(utcNow_()));
    player.SetIsRateUs(result == RateUsResult::Rate);
    Metrica::RateUsEvent(answeredBefore ? RateUsReason::After_pause_retry : RateUsReason::New_player, result);
}

}  // namespace hl::game
