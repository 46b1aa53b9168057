#pragma once
// PlayerStorage: the save store. Owns the one Player, loads it from the device's key-value store
// at start-up (or creates a new one), writes it back when the game flow asks, pushes the player's
// sound, music and vibration settings out, and keeps the timing of the rate-us dialog.
//
// Wiring before LoadPlayer (the app does it; tests give fakes):
//   SetStore(store)     the persistent key-value store (not owned, must outlive this asset)
//   SetRandom(random)   the scene's random source for new survivors' looks (not owned); without
//                       it the asset's own source, seeded 1, is used
//   SetUtcClock(clock)  where "now" comes from; the system clock by default
//
// Before LoadPlayer the asset holds a placeholder player that nobody should use. LoadPlayer
// installs the real one; it is never replaced afterwards, so references to it stay valid
// (ResourceController::concreteWarehouse keeps one into a warehouse record). A second LoadPlayer
// would free the record under them: the flow calls it once.
//
// Three generations are kept: every save writes the new text under saveKeyString and, in the same
// transaction, the text it replaces under "<saveKeyString>.previous", and now and then one from
// ten minutes of play before under "<saveKeyString>.older"; each with its checksum. The load takes
// the newest generation that checks (its checksum matches, or it has none, and it holds every
// member the game writes). A save that cannot be read or does not check is never thrown away: it
// is kept under a backup key first. When none checks, the newest that still reads is loaded; only
// when none reads does a new player start. Each such start logs one line ("save" subsystem).
//
// Saves are written on a writer thread (SaveWriterThread), so the frame pays only for making the
// text: RequestSave hands it over and returns, SavePlayer and WaitForSaves wait until it is in the
// store. Texts are written in the order they were asked for (one still waiting gives way to a
// newer one). Once the first save is asked for, the writer thread makes every write to the store;
// loading reads the store before it exists, and LoadPlayer and SetStore end it (after its last
// write) before they touch the store.
//
// A write that fails is logged and reported as not saved; the game goes on, and the next save
// tries again (a locked database is "not now"). The line is logged on the owner's thread, at the
// next save or the next ReportFinishedSaves, and not repeated while the reason stays the same. A
// save whose text has not changed since the last one written costs no write. Main thread only.
#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Random.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/GameStorage.h"
#include "game/player/Player.h"
#include "game/player/SaveKeys.h"
#include "game/player/SaveWriterThread.h"

namespace hl::game {

class PlayerStorage : public hl::DataAsset {
public:
    using UtcClock = std::function<std::chrono::system_clock::time_point()>;
    // Keys written with every save, in its transaction (also when the record is unchanged).
    using SaveCompanion = std::function<std::vector<hl::StoreEntry>()>;

    // Editor-set fields.
    std::string saveKeyString{kPlayerSaveKey};
    GameStorage* gameStorageSO = nullptr;  // FullFreezing and ReRateUsDelta; defaults without it

    template <class V>
    void Fields(V& v) {
        v("saveKeyString", saveKeyString);
        v("gameStorageSO", gameStorageSO);
    }

    PlayerStorage();
    ~PlayerStorage() override;  // waits for the last save

    // Ends the writer thread first (after its last write): the new store is read and written here.
    void SetStore(hl::KeyValueStore* store);
    void SetRandom(hl::Random* random) { random_ = random ? random : &ownRandom_; }
    void SetUtcClock(UtcClock clock);
    // Asked on the main thread at every save; none by default.
    void SetSaveCompanion(SaveCompanion companion) { companion_ = std::move(companion); }

    Player& ConcretePlayer() const { return *concretePlayer_; }

    // Reads the save (or creates a new player with the hearth at level 1 and one warm, active
    // survivor), applies the settings and raises GameManagerEvents::PlayerLoadedAction. A new
    // player is not written here; the next saving moment does it.
    void LoadPlayer();
    // Makes the save text of the player as it is now and hands it to the writer thread, which
    // writes it under saveKeyString, and the save it replaces under the previous key, in one
    // transaction. Returns at once: what the frame calls.
    void RequestSave();
    // RequestSave, then waits until that text is written. True when the store holds the player as
    // it is now, also when nothing changed since the last write and so nothing was written. False
    // when it could not be written: not loaded yet, no store, the store failed (locked: try again
    // later), or this run must not overwrite the key (see LoadPlayer); one log line says why, not
    // repeated while the reason stays the same.
    bool SavePlayer();
    // Waits until every save asked for is written (or has failed) and logs what became of them.
    // True when the last one asked for is in the store (also when none was asked for).
    bool WaitForSaves();
    // Logs the saves the writer has finished since the last look (a failure once); cheap when
    // there are none, so the game flow calls it every frame.
    void ReportFinishedSaves();
    // Why the last save did not reach the store ("not saved: ..."); empty once a save went in.
    // What a run that ends now tells its player.
    const std::string& NotSavedReason() const { return lastNotSavedLine_; }
    // Play time, for the older generation's ten minutes (SaveWriterThread); the game flow adds
    // each frame's step while the camp plays.
    void CountPlayTime(float seconds) { playSeconds_ += seconds; }
    // Music and sound switches of the sound manager, vibration switch of the vibration gate.
    void ApplyPlayerSettings();

    // A frozen, inactive newcomer (FullFreezing points).
    void AddNewInjured();
    // A warm, active survivor.
    void AddNewReadyInjured();

    // Whether the rate-us dialog may be offered: never after a "rate" answer, always before the
    // first answer, otherwise once ReRateUsDelta seconds have passed since the last one.
    bool PlayerCanRate() const;
    // Records an answer of the rate-us dialog and reports it. Not saved until the next save.
    void TryRateUS(RateUsResult result);

private:
    const GameBaseParameters& Parameters() const;
    // Installs a player, read or new; every load ends in one of them.
    void LoadFromStore();
    // Makes `player` the one everybody reads, after the camp's counts are repaired (each repair
    // logged, the text as it was kept under a backup key). `text` is what it was read from.
    void InstallPlayer(std::unique_ptr<Player> player, const std::string& text, bool fromNewestKey,
                       std::vector<std::string> repairs);
    void StartNewPlayer();
    // Copies an unreadable text under a backup key; answers what was done, for the log line.
    std::string KeepAside(const std::string& key, const std::string& text, std::string_view reason);
    // Whether a generation behind the newest holds a text.
    bool HasOlderGeneration(std::span<const std::string> keys) const;
    void ReportNotSaved(const std::string& message);
    // Waits for the writer's last write and ends its thread, taking back what it committed.
    void StopWriter();

    std::unique_ptr<Player> concretePlayer_;
    hl::KeyValueStore* store_ = nullptr;
    hl::Random ownRandom_{1};
    hl::Random* random_ = &ownRandom_;
    UtcClock utcNow_;
    SaveCompanion companion_;
    bool loaded_ = false;
    // The newest text known to read, as it is in the store (loaded or last written); empty for a
    // new player. It becomes the previous generation at the next save.
    std::string lastGoodText_;
    // Whether saveKeyString holds lastGoodText_: not after the previous generation was loaded
    // in place of an unreadable newest one.
    bool newestIsLastGood_ = false;
    std::string lastNotSavedLine_;
    double playSeconds_ = 0.0;
    // Whether the last save asked for was refused before it reached the writer.
    bool lastRequestRefused_ = false;
    // Started at the first save asked for; from then on it holds lastGoodText_ and
    // newestIsLastGood_ (they are taken back when it ends).
    std::unique_ptr<SaveWriterThread> writer_;
    // Set when this run could not read the stored text and could not keep a copy of it: saving
    // would then destroy the only copy, so this run does not save.
    std::string noSaveReason_;
};

}  // namespace hl::game
