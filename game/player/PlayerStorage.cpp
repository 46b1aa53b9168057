#include "game/player/PlayerStorage.h"

#include <exception>
#include <iterator>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "game/audio/SoundManagerEvents.h"
#include "game/audio/VibrationController.h"
#include "game/core/GameEvents.h"
#include "game/player/CampCounts.h"
#include "game/player/SaveBackup.h"
#include "game/player/SaveChecksum.h"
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
        log::Warn("save", "no key-value store is set; starting a new player that will not be saved");
        noSaveReason_ = "no key-value store is set";
        StartNewPlayer();
        return;
    }
    // Newest first. A generation is taken only when it checks: its checksum matches (or it has
    // none, as every save of earlier builds) and it holds every member the game writes.
    const std::string keys[] = {saveKeyString, PreviousSaveKey(saveKeyString), OlderSaveKey(saveKeyString)};
    const char* const names[] = {"the saved player", "the save before it", "the older save"};
    std::string story;  // what happened, for the one line this load logs
    auto tell = [&story](const std::string& part) { story += (story.empty() ? "" : "; ") + part; };
    // A generation that reads but does not check: loaded only when none checks, since a camp
    // that may be slightly wrong is still better than starting the player over.
    struct Fallback {
        std::string key;
        std::string text;
        PlayerReadResult read;
    };
    std::optional<Fallback> damaged;
    bool anyText = false;
    for (std::size_t g = 0; g < std::size(keys); ++g) {
        const std::string& key = keys[g];
        std::string text;
        std::optional<std::string> checksum;
        try {
            text = store_->GetString(key, "");
            checksum = store_->Find(ChecksumKey(key));
        } catch (const std::exception& e) {
            // The store may be fine and only busy: never overwrite what could not be read.
            noSaveReason_ = "the stored player could not be read from the store";
            tell("could not read " + Quoted(key) + " from the store (" + e.what() +
                 "); starting a new player and not saving this run");
            log::Error("save", story);
            StartNewPlayer();
            return;
        }
        const std::string named = std::string(names[g]) + " under " + Quoted(key);
        if (text.empty()) {
            if (g == 0) {
                if (checksum && !checksum->empty() && *checksum != SaveChecksum(""))
                    tell("the saved player under " + Quoted(key) + " is missing though its checksum is there");
                else if (HasOlderGeneration(keys)) tell("there is no saved player under " + Quoted(key));
            }
            continue;
        }
        const bool newerFailed = anyText;
        anyText = true;
        const bool checksumFails = CheckSaveText(text, checksum) == ChecksumVerdict::Mismatch;
        PlayerReadResult read = ReadPlayerSave(text);
        if (read && !checksumFails && read.missing.empty()) {
            if (g > 0) tell("loaded " + std::string(names[g]) + " from " + Quoted(key));
            if (!story.empty()) log::Warn("save", story);
            InstallPlayer(std::move(read.player), text, g == 0, std::move(read.repairs));
            return;
        }
        if (!read) {
            tell(named + " cannot be read" + (newerFailed ? " either" : "") + " (" + read.error + "); " + KeepAside(key, text, "unreadable"));
            continue;
        }
        const std::string why = checksumFails ? "its text does not match its checksum"
                                              : "it lacks " + read.missing.front() +
                                                    (read.missing.size() > 1
                                                         ? " and " + std::to_string(read.missing.size() - 1) + " more members"
                                                         : std::string());
        tell(named + " is damaged (" + why + "); " + KeepAside(key, text, "damaged"));
        if (!damaged) damaged = Fallback{key, text, std::move(read)};
    }
    if (damaged) {
        tell("no save checks, so loaded the damaged one from " + Quoted(damaged->key) + " as it reads");
        log::Warn("save", story);
        InstallPlayer(std::move(damaged->read.player), damaged->text, damaged->key == saveKeyString,
                      std::move(damaged->read.repairs));
        return;
    }
    StartNewPlayer();
    if (!anyText && story.empty()) log::Info("save", "no saved player yet; a new player starts");
    else (story.empty() ? log::Info : log::Warn)("save", (story.empty() ? std::string("no saved player") : story) + "; started a new player");
}

bool PlayerStorage::HasOlderGeneration(std::span<const std::string> keys) const {
    // Only for the wording of the line: a store that fails here fails again, and says so, when
    // the generations are read in turn.
    try {
        for (std::size_t g = 1; g < keys.size(); ++g)
            if (!store_->GetString(keys[g], "").empty()) return true;
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

void PlayerStorage::InstallPlayer(std::unique_ptr<Player> player, const std::string& text, bool fromNewestKey,
                                  std::vector<std::string> repairs) {
    // The counts the camp keeps in agreement while it runs must hold before anything runs on
    // them: a reservation nobody holds would stall the task for good.
    RepairCampCounts(*player, Parameters().MaxBusyInjured(), repairs);
    if (!repairs.empty()) {
        for (const std::string& repair : repairs) log::Warn("save", "repaired the saved player: " + repair);
        std::string kept;
        try {
            kept = FreeBackupKey(*store_, saveKeyString, "repaired", utcNow_());
            store_->SetString(kept, text);
            kept = "kept the text as it was under " + Quoted(kept);
        } catch (const std::exception& e) {
            // The repaired camp plays on; the text as it was stays under the key it was read from
            // until the next save replaces it.
            kept = "keeping a copy of the text as it was failed (" + std::string(e.what()) + ")";
        }
        log::Warn("save", std::to_string(repairs.size()) + " repairs to the saved player; " + kept);
    }
    concretePlayer_ = std::move(player);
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

std::string PlayerStorage::KeepAside(const std::string& key, const std::string& text, std::string_view reason) {
    std::string backupKey;
    try {
        backupKey = FreeBackupKey(*store_, key, reason, utcNow_());
        store_->SetString(backupKey, text);
    } catch (const std::exception& e) {
        noSaveReason_ = "a damaged or unreadable save could not be backed up";
        return "keeping a copy failed (" + std::string(e.what()) + ") and this run will not save over it";
    }
    return "kept it under " + Quoted(backupKey);
}

void PlayerStorage::RequestSave() {
    ReportFinishedSaves();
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
            writer_ = std::make_unique<SaveWriterThread>(*store_, saveKeyString, lastGoodText_, newestIsLastGood_,
                                                         playSeconds_);
        } catch (const std::system_error& e) {
            // Out of threads for now: nothing is written, and the next save starts it again.
            ReportNotSaved("not saved now: the save writer could not start (" + std::string(e.what()) +
                           "); will retry at the next save");
            return;
        }
    }
    lastRequestRefused_ = false;
    std::string text = writer_->TakeSpareBuffer();
    WritePlayerSave(*concretePlayer_, text);
    writer_->Write(std::move(text), playSeconds_, companion_ ? companion_() : std::vector<hl::StoreEntry>{});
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
    log::Error("save", message);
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
