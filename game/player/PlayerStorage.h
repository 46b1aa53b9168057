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
// installs the real one; it is never replaced afterwards, so references to it stay valid.
//
// Two generations are kept: every save writes the new text under saveKeyString and, in the same
// transaction, the text it replaces under "<saveKeyString>.previous". A save that cannot be read
// is never thrown away: it is kept under a backup key and the one before it is loaded; only when
// neither reads does a new player start. Each such start logs one line ("save" subsystem).
//
// A write that fails is logged and reported as not saved; the game goes on, and the next
// SavePlayer tries again (a locked database is "not now"). A save whose text has not changed since
// the last one written costs nothing. Main thread only.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Random.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/GameStorage.h"
#include "game/player/Player.h"

namespace hl::game {

class PlayerStorage : public hl::DataAsset {
public:
    using UtcClock = std::function<std::chrono::system_clock::time_point()>;

    // Editor-set fields.
    std::string saveKeyString = "_playerSave";
    GameStorage* gameStorageSO = nullptr;  // FullFreezing and ReRateUsDelta; defaults without it

    template <class V>
    void Fields(V& v) {
        v("saveKeyString", saveKeyString);
        v("gameStorageSO", gameStorageSO);
    }

    PlayerStorage();

    void SetStore(hl::KeyValueStore* store) { store_ = store; }
    void SetRandom(hl::Random* random) { random_ = random ? random : &ownRandom_; }
    void SetUtcClock(UtcClock clock);

    Player& ConcretePlayer() const { return *concretePlayer_; }

    // Reads the save (or creates a new player with the hearth at level 1 and one warm, active
    // survivor), applies the settings and raises GameManagerEvents::PlayerLoadedAction. A new
    // player is not written here; the next saving moment does it.
    void LoadPlayer();
    // Writes the player under saveKeyString, and the save it replaces under the previous key, in
    // one transaction. True when the store holds the player afterwards, also when nothing changed
    // since the last write and so nothing was written. False when nothing could be written: not
    // loaded yet, no store, the store failed (locked: try again later), or this run must not
    // overwrite the key (see LoadPlayer); one log line says why, not repeated while the reason
    // stays the same.
    bool SavePlayer();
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
    std::string KeepAside(const std::string& key, const std::string& text);
    void ReportNotSaved(const std::string& message);

    std::unique_ptr<Player> concretePlayer_;
    hl::KeyValueStore* store_ = nullptr;
    hl::Random ownRandom_{1};
    hl::Random* random_ = &ownRandom_;
    UtcClock utcNow_;
    bool loaded_ = false;
    // The newest text known to read, as it is in the store (loaded or last written); empty for a
    // new player. It becomes the previous generation at the next save.
    std::string lastGoodText_;
    // Whether saveKeyString holds lastGoodText_: not after the previous generation was loaded
    // in place of an unreadable newest one.
    bool newestIsLastGood_ = false;
    std::string lastNotSavedLine_;
    // Set when this run could not read the stored text and could not keep a copy of it: saving
    // would then destroy the only copy, so this run does not save.
    std::string noSaveReason_;
};

}  // namespace hl::game
