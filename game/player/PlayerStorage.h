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
// A save that cannot be read is never thrown away: it is kept under a backup key, one line is
// logged ("save" subsystem) and a new player starts. A write that fails is logged and reported as
// not saved; the game goes on. Main thread only.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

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
    // Writes the player under saveKeyString. False (and one log line) when nothing was written:
    // not loaded yet, no store, the store failed, or this run must not overwrite the key (see
    // LoadPlayer).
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
    void StartNewPlayer();
    void SetAsideUnreadable(const std::string& text, const std::string& reason);

    std::unique_ptr<Player> concretePlayer_;
    hl::KeyValueStore* store_ = nullptr;
    hl::Random ownRandom_{1};
    hl::Random* random_ = &ownRandom_;
    UtcClock utcNow_;
    bool loaded_ = false;
    // Set when this run could not read the stored text and could not keep a copy of it: saving
    // would then destroy the only copy, so this run does not save.
    std::string noSaveReason_;
};

}  // namespace hl::game
